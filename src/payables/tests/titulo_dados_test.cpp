// The payable-title dataset on the stand-in host database: what a read shows to whom, the criteria
// blocks and the search, the derived columns, a new title's defaults, the post and its refusals
// through the dataset, the refresh after an edit, the delete rules and what the update statements
// store.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "U_Datamodule_Library.h"
#include "host_database.h"
#include "hostdb/packages/support.h"
#include "platform/db/transaction.h"
#include "platform/text/format.h"
#include "platform/ui/testing/scripted.h"
#include "titulo_dados.h"

namespace {

using payables::TituloPagarDados;
using payables::regras::Caixa;
using payables::regras::Pesquisa;
using testsupport::date;
using text::Variant;
using ui::testkit::ScriptedMessages;

// A member of this type stands first in the fixture, so the application exists before the data
// module, the dataset and the scripted boxes are built, and it outlives them all.
struct App {
    App() { ui::testkit::ensureApp(); }
};

// The detail screen as the handlers see it: what they asked, in order.
class DetalheFalso : public payables::DetalheTitulo {
public:
    // Tests compare the whole list, its first entry or its last. Opening and moving also add
    // entries, so a test that checks the whole list or the first entry clears it just before the
    // step it looks at.
    std::vector<std::string> chamadas;
    // Handed out by address through Q_Custo_Titulo_Pagar(), so it must live as long as the dataset
    // that asks for it. It is opened empty in the constructor, which stands for a title without
    // cost rows.
    db::MemTable custos;
    DetalheFalso() {
        custos.declareField("ID_CUSTO", db::FieldClass::Integer);
        custos.open();
    }
    void HabilitaDBDateEdit1(bool h) override { chamadas.push_back(h ? "DBDateEdit1 on" : "DBDateEdit1 off"); }
    void FocaControle(const std::string& n) override { chamadas.push_back("foco " + n); }
    void BloqueiaDBEdit20() override { chamadas.push_back("DBEdit20 bloqueado"); }
    void HabilitaRG_Origem(bool h) override { chamadas.push_back(h ? "RG_Origem on" : "RG_Origem off"); }
    void HabilitaItemRG_Origem(const std::string& c, bool h) override {
        chamadas.push_back("item " + c + (h ? " on" : " off"));
    }
    void lblOrdemVendaMostra(const std::string& t) override { chamadas.push_back("ordem " + t); }
    const db::Dataset* Q_Custo_Titulo_Pagar() const override { return &custos; }
    void GeraCustoTituloPagar() override { chamadas.push_back("GeraCustoTituloPagar"); }
    void desabilita_origem_avulso() override { chamadas.push_back("desabilita_origem_avulso"); }
    // With nullopt the detail has nothing to say at the save, so a refusal seen in these tests
    // comes from the dataset's own rules.
    std::optional<std::string> PrazoMinimoAoGravar() override { return std::nullopt; }
    void comCusto() {
        custos.append();
        custos.fieldByName("ID_CUSTO").setAsInteger(1);
        custos.post();
    }
};

// Answers for the list screen from plain fields. A test sets a field and the dataset reads it the
// next time it asks, so a change takes effect without registering the list again.
class ListaFalsa : public payables::ListaTitulo {
public:
    Pesquisa pesquisa;
    // Compared with the title's origin in the delete test: "T" here refuses the deletion of a
    // title of origin T, "O" lets it through.
    std::string origem = "O";
    // 0 means that no company was chosen in the list: a new title then takes the current company,
    // 1. With 2 here it takes company 2 and, with it, that company's currency.
    std::int64_t empresa = 0;
    Pesquisa PedidoPesquisa() const override { return pesquisa; }
    std::string v_origem() const override { return origem; }
    std::int64_t EmpresaEscolhida() const override { return empresa; }
};

// The SQL literals count days on the same scale: 46091 is this day, 46090 is 9 March, and a
// fraction is the time of day, .25 being 06:00. Moving this date means moving those literals and
// the exchange rate in seed().
const text::DateTime kHoje = date(2026, 3, 10);  // day 46091

// A test stages rows with titulo(), which goes past the dataset, opens them with abre(), and then
// reads either the dataset's view with coluna() or the table itself with gravado(). The difference
// matters after a post, which leaves the table as it was until the change is applied.
class TituloDados : public ::testing::Test {
protected:
    void SetUp() override {
        seed();
        // The server's clock differs from the workstation's on purpose. A value of 10 March 14:00
        // can only come from the server and one of 12 March only from the workstation, so the
        // tests can tell which of the two a date was taken from.
        host_.setClock(date(2026, 3, 10, 14, 0));
        text::setClock([] { return date(2026, 3, 12, 9, 30); });  // the workstation is two days ahead
        module_ = std::make_unique<TDataModule_Library>();
        DataModule_Library = module_.get();
        // The module works on the host's own connection, so what host_.exec() or titulo() writes
        // is there for the dataset's next open without a second session or a commit between them.
        module_->Database1.adopt(&host_.connection());
        host_.setCompany(1);
        // Created once the module is in its global and connected. The detail and the list are
        // passed as plain pointers to fixture members, which are declared earlier and so outlive
        // the dataset.
        dados_ = std::make_unique<TituloPagarDados>();
        dados_->setDetalhe(&detalhe_);
        dados_->setLista(&lista_);
    }
    // The dataset goes before the module whose connection it uses, and both before host_, which is
    // destroyed with the fixture. The clock is global, so it is put back here to keep the fixed
    // date out of the tests that follow.
    void TearDown() override {
        dados_.reset();
        module_.reset();
        text::setClock({});
    }

    // The rights matter as much as the rows. KORVA may use companies 1 and 2 but not 3, and
    // species 1 and 2; species 3 belongs to OUTRO and species 4 to nobody. Many expected sets
    // below follow from these few rows, so a right added here changes them.
    void seed() {
        // Account 72 is inserted before 71, both linking entity 900 to 901, so that picking the
        // lowest key gives another result than picking the first one inserted. Company 1 has local
        // company 2 in its parameters, which tells that default apart from the current company.
        host_.exec(R"(
            INSERT INTO KORVA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$');
            INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE)
                VALUES (1, 'Frigorífico Um', 1), (2, 'Trading Dois', 2), (3, 'Vedada Três', 1);
            INSERT INTO KORVA__USUARIO (USUARIO, CODIGO_USUARIO) VALUES ('KORVA', 7), ('OUTRO', 8);
            INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 1), ('KORVA', 2);
            INSERT INTO KORVA__CONFIG_KORVA (MOEDA_NACIONAL, APROVACAO_PAGAMENTO, UTILIZA_REPLICACAO_DADOS)
                VALUES (1, 1, 0);
            INSERT INTO KORVA_FIN__MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) VALUES (2, 46091, 5.0);
            INSERT INTO KORVA_FIN__PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL_TIT_PAGAR,
                                               DIAS_VENCIMENTO_FUTURO_PAGAR) VALUES (1, 1, 2, 30);
            INSERT INTO KORVA_FIN__ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO)
                VALUES (1, 'DUP', 'Duplicata'), (2, 'TIT', 'Título'), (3, 'NF', 'Nota Fiscal'), (4, 'BOL', 'Boleto');
            INSERT INTO KORVA_FIN__ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO)
                VALUES (1, 'KORVA'), (2, 'KORVA'), (3, 'OUTRO');
            INSERT INTO KORVA_VEN__ENTIDADE (ID_ENTIDADE, RAZAO_SOCIAL, ATIVA) VALUES (900, 'Ent Um', 1), (901, 'Ent Fav', 1);
            INSERT INTO KORVA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, ID_ENTIDADE, SITUACAO)
                VALUES (5001, 'Fornecedor Um Ltda', 'Um', 900, 'A'), (6001, 'Favorecido Ltda', 'Fav', 901, 'A');
            INSERT INTO KORVA_FIN__CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE,
                                                            ID_ENTIDADE_FAVORECIDO, CODIGO_BANCO)
                VALUES (72, 900, 901, 1), (71, 900, 901, 237);
            INSERT INTO KORVA_RH__FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR)
                VALUES (1, 'Korva', 'KORVA', 1);
            INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil'), (237, 'Bradesco');
            INSERT INTO KORVA_FIN__AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (1, 1, '0001'), (2, 237, '0237');
            INSERT INTO KORVA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, CODIGO_EMPRESA,
                                                   SEQUENCIAL_AGENCIA, CODIGO_INDICE)
                VALUES (1, '111-1', 1, 1, 1), (2, '222-2', 1, 2, 1);
        )");
    }

    // A title: an open expense title of company 1 in reais unless told otherwise.
    void titulo(std::int64_t chave, std::map<std::string, Variant> colunas = {}) {
        // These defaults make a title that KORVA sees: permitted companies and species, unpaid,
        // due ten days after kHoje. The local company stays 1 even when a test changes
        // CODIGO_EMPRESA.
        std::map<std::string, Variant> c = {{"SEQUENCIAL_TITULO_PAGAR", chave},
                                            {"CODIGO_EMPRESA", 1},
                                            {"CODIGO_EMPRESA_LOCAL", 1},
                                            {"CODIGO_INDICE", 1},
                                            {"SEQUENCIAL_ESPECIE_TITULO", 1},
                                            {"CODIGO_FORNECEDOR", 5001},
                                            {"ORIGEM", "D"},
                                            {"NUMERO_TITULO", "T-" + std::to_string(chave)},
                                            {"DATA_EMISSAO", kHoje},
                                            {"DATA_VENCIMENTO", text::DateTime{kHoje.days + 10}},
                                            {"DATA_VENCIMENTO_ORIGINAL", text::DateTime{kHoje.days + 10}},
                                            {"VALOR", 100.0},
                                            {"USUARIO_CRIACAO", "KORVA"}};
        // A given column replaces its default or is added to the list: CODIGO_EMPRESA replaces the
        // 1 above, while DATA_BAIXA, which has no default, becomes one more column of the insert.
        for (auto& [k, v] : colunas) c[k] = v;
        // Column names and question marks are built in one walk over the map and the values are
        // bound in a second walk. A std::map keeps its order, so the nth mark receives the value
        // of the nth column.
        std::string nomes, marcas;
        for (auto& [k, v] : c) {
            nomes += (nomes.empty() ? "" : ", ") + k;
            marcas += marcas.empty() ? "?" : ", ?";
        }
        // Inserted straight into the table, past the dataset's defaults and refusals, so a test
        // can stage a title that the dataset itself would not accept or would fill in differently.
        hostdb::packages::Sql q(
            host_.connection().handle(),
            ("INSERT INTO KORVA_FIN__TITULO_PAGAR (" + nomes + ") VALUES (" + marcas + ")").c_str());
        int i = 1;
        for (auto& [k, v] : c) q.bind(i++, v);
        q.step();
    }

    db::Query& q() { return dados_->Q_TituloPagar; }

    // Opens as the list's search does and returns the keys shown.
    std::set<std::int64_t> abre(std::int64_t chave = 0, const char* a = "S", const char* l = "S", const char* v = "S",
                                std::int64_t empresa = 0) {
        // The parameters are set while the dataset is closed and take effect at the open. CHAVE 0
        // asks for every title the user may see, -1 for none, and another number for that title
        // alone; EMPRESA 0 puts no limit on the company.
        q().close();
        q().paramByName("CHAVE").setAsInteger(chave);
        q().paramByName("EMPRESA").setAsInteger(empresa);
        q().paramByName("ABERTO").setAsString(a);
        q().paramByName("LIQUIDADO").setAsString(l);
        q().paramByName("VENCIDO").setAsString(v);
        q().open();
        // A set ignores the order of the rows and would hide a title that came twice, so neither
        // is checked by the tests that compare it.
        std::set<std::int64_t> chaves;
        // The walk ends past the last row. Tests that go on to edit or delete therefore open one
        // title by its key, so that there is no doubt which row is current.
        for (q().first(); !q().eof(); q().next()) chaves.insert(q().fieldByName("SEQUENCIAL_TITULO_PAGAR").asInteger());
        return chaves;
    }
    // Moves the cursor to the title, and a later q().fieldByName() reads that same row. When the
    // title is not there the test is marked as failed but goes on, and the value returned belongs
    // to whatever row is current.
    Variant coluna(std::int64_t chave, const char* nome) {
        EXPECT_TRUE(q().locate("SEQUENCIAL_TITULO_PAGAR", chave)) << chave;
        return q().fieldByName(nome).value();
    }
    // Reads the table, not the dataset, so it shows what was really stored. For a title that is
    // gone the result is null, which the delete test uses as its sign of a deletion.
    Variant gravado(std::int64_t chave, const std::string& col) {
        return host_.value("SELECT " + col + " FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ?",
                           {chave});
    }

    // The order of these members is the order of construction, and they are destroyed in reverse.
    // The application comes first, the connection before the module that adopts it, and the two
    // fakes before the dataset that keeps their addresses.
    App app_;
    testsupport::HostDatabase host_;
    std::unique_ptr<TDataModule_Library> module_;
    DetalheFalso detalhe_;
    ListaFalsa lista_;
    std::unique_ptr<TituloPagarDados> dados_;
    ScriptedMessages boxes_;
};

TEST_F(TituloDados, AReadByKeyShowsOnlyWhatTheUserMaySee) {
    titulo(1, {{"DATA_BAIXA", kHoje}, {"VALOR_PAGO", 100.0}});  // liquidated: the flags do not matter
    titulo(2, {{"SEQUENCIAL_ESPECIE_TITULO", 3}});              // species of another user
    titulo(3, {{"CODIGO_EMPRESA", 3}});                         // company not permitted
    titulo(4, {{"CODIGO_EMPRESA_LOCAL", 3}});                   // local company not permitted
    titulo(5, {{"USUARIO_CRIACAO", "OUTRO"}});
    struct Caso {
        std::int64_t chave;
        bool visto;
    };
    // Opened with only the open titles asked for. Title 1 is paid and still comes, which shows
    // that a read by key passes over the state flags but not over the user's rights.
    for (const Caso c : {Caso{1, true}, Caso{2, false}, Caso{3, false}, Caso{4, false}, Caso{5, true}}) {
        SCOPED_TRACE(c.chave);
        EXPECT_EQ(abre(c.chave, "S", "N", "N"), c.visto ? std::set<std::int64_t>{c.chave} : std::set<std::int64_t>{});
    }
    // The new-title tests open with -1 as well, to start an insert on an empty result.
    EXPECT_TRUE(abre(-1).empty());
    EXPECT_EQ(abre(0), (std::set<std::int64_t>{1, 5}));

    // A user who may not see every title sees only those the user created, with or without an employee row.
    host_.exec("UPDATE KORVA_RH__FUNCIONARIO SET VISUALIZAR_TITULO_PAGAR = 0");
    // Title 5 was created by OUTRO, so it drops out of the full read and, in the next line, cannot
    // be reached by its key either.
    EXPECT_EQ(abre(0), (std::set<std::int64_t>{1}));
    EXPECT_TRUE(abre(5).empty());
    host_.exec("DELETE FROM KORVA_RH__FUNCIONARIO");
    // A missing employee row must count as "may not see every title"; were it taken as a
    // permission, title 5 would come back here.
    EXPECT_EQ(abre(0), (std::set<std::int64_t>{1}));
}

TEST_F(TituloDados, StateFlagsAndCompanyChooseTheTitles) {
    titulo(1);                                                         // open, not yet due
    titulo(2, {{"DATA_VENCIMENTO", text::DateTime{kHoje.days - 1}}});  // open, overdue
    // Due five days ago but paid two days ago. It counts as liquidated and not as overdue, so the
    // flags N, N, S bring title 2 alone.
    titulo(3, {{"DATA_BAIXA", text::DateTime{kHoje.days - 2}}, {"DATA_VENCIMENTO", text::DateTime{kHoje.days - 5}}});
    titulo(4, {{"CODIGO_EMPRESA", 2}, {"CODIGO_INDICE", 2}});  // other company, open
    struct Caso {
        const char *a, *l, *v;
        std::int64_t empresa;
        std::set<std::int64_t> chaves;
    };
    // The flags add up: S, N, N gives the open titles not yet due (1 and 4), and S, N, S adds the
    // overdue 2. Three times N does not give an empty list but sets no condition on the state, the
    // same as three times S. The company narrows whatever the flags let through.
    const Caso casos[] = {
        {"S", "N", "N", 0, {1, 4}},       {"S", "S", "N", 0, {1, 3, 4}},    {"S", "N", "S", 0, {1, 2, 4}},
        {"N", "S", "N", 0, {3}},          {"N", "S", "S", 0, {2, 3}},       {"N", "N", "S", 0, {2}},
        {"S", "S", "S", 0, {1, 2, 3, 4}}, {"N", "N", "N", 0, {1, 2, 3, 4}}, {"S", "S", "S", 2, {4}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.a) + c.l + c.v + " " + std::to_string(c.empresa));
        EXPECT_EQ(abre(0, c.a, c.l, c.v, c.empresa), c.chaves);
    }
}

TEST_F(TituloDados, SearchBindsTheColumnsTypeAndAReadByKeyIgnoresIt) {
    titulo(1, {{"VALOR", 1234.56}, {"NUMERO_TITULO", "DESP-1"}});
    titulo(2, {{"VALOR", 2000.0}, {"NUMERO_TITULO", "NF-2"}, {"DATA_VENCIMENTO", date(2026, 4, 1)}});
    titulo(3, {{"VALOR", 100.0}, {"NUMERO_TITULO", "desp-3"}});
    struct Caso {
        Pesquisa pesquisa;
        std::set<std::int64_t> chaves;
    };
    // Numbers and dates are typed in the Brazilian form, so "1.234,56" matches the stored 1234.56.
    // The letter case changes the typed text and not the stored one: "desp" in upper case finds
    // DESP-1 but not desp-3. The blank after "-2 " is dropped, or NF-2 would not be found. Titles
    // 1 and 3 fall due exactly on 20/03/2026, so "<=" is tried on its limit.
    const Caso casos[] = {
        {{9, ">=", Caixa::Maiusculas, "1.234,56"}, {1, 2}},
        {{9, "<", Caixa::Maiusculas, "1.234,56"}, {3}},
        {{9, "<>", Caixa::Maiusculas, "100"}, {1, 2}},
        {{0, "Contendo", Caixa::Maiusculas, "desp"}, {1}},
        {{0, "Iniciado", Caixa::Identico, "desp"}, {3}},
        {{0, "Finalizado", Caixa::Maiusculas, "-2 "}, {2}},
        {{7, "=", Caixa::Maiusculas, "01/04/2026"}, {2}},
        {{7, "<=", Caixa::Maiusculas, "20/03/2026"}, {1, 3}},
        {{1, "=", Caixa::Maiusculas, "3"}, {3}},
        {{2, "=", Caixa::Minusculas, "DUP"}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pesquisa.texto + " " + c.pesquisa.operador);
        lista_.pesquisa = c.pesquisa;
        // The operator is written into the SQL text itself, so a search with another operator has
        // to start from the designed text.
        dados_->RestauraSql();
        EXPECT_EQ(abre(), c.chaves);
        // Opened again without the designed text back (a title sort does so): the same search.
        EXPECT_EQ(abre(), c.chaves);
    }
    // A read by key after a search brings back that title.
    lista_.pesquisa = {9, ">=", Caixa::Maiusculas, "1.234,56"};
    dados_->RestauraSql();
    // Title 3 is worth 100.00 and fails the search for 1,234.56 or more. It comes because a key
    // given in CHAVE puts the search aside.
    EXPECT_EQ(abre(3), (std::set<std::int64_t>{3}));
    lista_.pesquisa = {1, "=", Caixa::Maiusculas, "1"};
    // Here the search names key 1 and the parameter key 2, and the parameter wins.
    EXPECT_EQ(abre(2), (std::set<std::int64_t>{2}));

    // A text that does not convert fails the open; an operator not in the list never reaches the SQL.
    dados_->RestauraSql();
    lista_.pesquisa = {9, "=", Caixa::Maiusculas, "mil reais"};
    // The text is converted to the column's type before the query runs, so a wrong amount shows up
    // as a conversion error and leaves the dataset closed, not as an empty result.
    EXPECT_THROW(abre(), text::ConversionError);
    EXPECT_FALSE(q().active());
    lista_.pesquisa = {9, "= 0 OR 1", Caixa::Maiusculas, "1"};
    EXPECT_THROW(abre(), std::invalid_argument);
    // The exception alone would not prove it: the statement is looked at too, because an operator
    // is placed in the text and cannot be bound as a parameter.
    EXPECT_EQ(q().sql().text().find("= 0 OR 1"), std::string::npos);
}

// AplicaOperadorPesquisa relies on it: a searchable block's line compares once, with "=".
TEST(TituloPagarSql, EachSearchableBlockLineHasExactlyOneEquals) {
    // Held as a list of lines because the rule is about single lines: the block's marker and its
    // comparison must stand on the same one.
    const text::StringList sql = [] {
        text::StringList s;
        s.setText(payables::kTituloPagarSql);
        return s;
    }();
    for (int coluna = 0; coluna < payables::regras::kColunasPesquisa; ++coluna) {
        const std::string bloco = payables::regras::blocoPesquisa(coluna);
        int linhas = 0;
        for (const std::string& linha : sql) {
            if (linha.find(bloco) == std::string::npos) continue;
            ++linhas;
            // The typed operator takes the place of this sign. A second "=" on the line would
            // leave it open which comparison is changed.
            EXPECT_EQ(std::count(linha.begin(), linha.end(), '='), 1) << linha;
            // Looks for either character, not for the pair, so "<", ">", "<=" and ">=" are caught
            // as well as "<>".
            EXPECT_EQ(linha.find_first_of("<>"), std::string::npos) << linha;
        }
        // The columns 0 to 10 must stand in three places and the later ones in one. A condition
        // added to the main selection but forgotten in a grouping would let the parts of the
        // statement choose different titles.
        EXPECT_EQ(linhas, coluna <= 10 ? 3 : 1) << bloco << ": the main selection and both groupings of OV";
    }
    for (const std::string& b : payables::regras::todosBlocos())
        EXPECT_NE(sql.text().find("/*" + b + "(I)*/"), std::string::npos) << b;
}

// Each title stands for one way of deriving a column, and the rows inserted below add what that
// way needs. The table of cases gives the columns that all six share, and the checks after it the
// ones that matter for a single title.
TEST_F(TituloDados, DerivedColumns) {
    titulo(1);                                                                  // reais
    titulo(2, {{"CODIGO_EMPRESA", 2}, {"CODIGO_INDICE", 2}});                   // dollars at the index
    // An origin T title uses its contract's rate: 100 x 4.5 = 450. Title 5's neighbour below,
    // number 4, has a contract with no rate and falls back to the day's index, 100 x 5.0 = 500, as
    // title 2 does without any contract.
    titulo(3, {{"CODIGO_EMPRESA", 2}, {"CODIGO_INDICE", 2}, {"ORIGEM", "T"}});  // the contract's rate
    titulo(4, {{"CODIGO_EMPRESA", 2}, {"CODIGO_INDICE", 2}, {"ORIGEM", "T"}});  // contract without a rate
    titulo(5, {{"SITUACAO_APROVACAO", "A"}, {"DATA_BAIXA", kHoje}});
    titulo(6, {{"SITUACAO_APROVACAO", "R"}});
    // Title 1 has two equal modalities, and two payments from one account under documents 100 and
    // 300, so its modality and account are shown as they are while the document becomes DIVERSOS.
    // Title 2 has different modalities and accounts, hence the DIVERSAS and DIVERSOS in its case.
    host_.exec(R"(
        INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, OPERACAO, VALOR_CAMBIO, SEQUENCIAL_TITULO_PAGAR)
            VALUES (1, 2, 'C', 4.5, 3), (2, 2, 'C', NULL, 4);
        INSERT INTO KORVA_FIN__TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, DESCRICAO_MODALIDADE)
            VALUES (1, 1, 'Boleto'), (2, 1, 'Boleto'), (3, 2, 'Boleto'), (4, 2, 'TED');
        INSERT INTO KORVA_FIN__MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA, VALOR,
                                                   DOCUMENTO, CODIGO_ESPECIE_MOVIMENTO)
            VALUES (1, 1, 46090, 10, '100', NULL), (2, 2, 46090, 10, '200', NULL), (3, 1, 46090, 10, '300', NULL);
        INSERT INTO KORVA_FIN__PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO_BANCARIO,
                                                 DATA_PAGAMENTO, VALOR, DATA_ESTORNO)
            VALUES (1, 1, 1, 46090, 10, NULL), (2, 1, 3, 46090, 10, NULL),
                   (3, 2, 1, 46090, 10, NULL), (4, 2, 2, 46090, 10, NULL),
                   (5, 6, 2, 46090, 10, 46091);
        INSERT INTO KORVA_FIN__ITEM_PAGAMENTO_ELETRONICO (ID_ITEM_PAGAMENTO_ELETRONICO, SEQUENCIAL_TITULO_PAGAR, DATA_RETORNO)
            VALUES (1, 1, NULL), (2, 2, 46090), (3, 5, NULL);
        INSERT INTO KORVA_FIN__TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO, USUARIO, DATA)
            VALUES (1, 5, 'V', 'ANA', 46089.5), (2, 5, 'V', 'BETO', 46090.25), (3, 5, 'A', 'CARLA', 46090.75),
                   (4, 5, 'V', 'DANI', 46088);
    )");
    abre();
    struct Caso {
        std::int64_t chave;
        Variant valorTitulo, modalidade, banco, agencia, conta, retorno, situacao;
    };
    const Caso casos[] = {
        {1, 100.0, "Boleto", std::int64_t(1), "0001", "111-1", 1, "Pendente"},  // two payments, one account
        {2, 500.0, "DIVERSAS", "DIVERSOS", "DIVERSAS", "DIVERSAS", 0, "Pendente"},
        {3, 450.0, Variant(), Variant(), Variant(), Variant(), 0, "Pendente"},
        {4, 500.0, Variant(), Variant(), Variant(), Variant(), 0, "Pendente"},
        {5, 100.0, Variant(), Variant(), Variant(), Variant(), 0, "Aprovado"},      // liquidated: no pending return
        {6, 100.0, Variant(), Variant(), Variant(), Variant(), 0, "Não Aprovado"},  // its one payment reversed
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        // The amount in the national currency. Titles in reais keep their 100.00, and those in
        // dollars are multiplied by the rate that applies to them.
        EXPECT_DOUBLE_EQ(text::toFloat(coluna(c.chave, "VALOR_TITULO")), text::toFloat(c.valorTitulo));
        EXPECT_EQ(coluna(c.chave, "DESCRICAO_MODALIDADE_PAGAMENTO"), c.modalidade);
        // Compared as text because the column holds a bank number when there is one bank and a
        // word when there are several.
        EXPECT_EQ(text::toText(coluna(c.chave, "CODIGO_BANCO_PAGAMENTO")), text::toText(c.banco));
        EXPECT_EQ(coluna(c.chave, "CODIGO_AGENCIA_PAGAMENTO"), c.agencia);
        EXPECT_EQ(coluna(c.chave, "NUMERO_CONTA_PAGAMENTO"), c.conta);
        // 1 while an electronic payment item waits for its return. Title 2's item already has a
        // return date, and title 5 is paid, so both give 0.
        EXPECT_EQ(coluna(c.chave, "RETORNO").toInt64(), c.retorno.toInt64());
        EXPECT_EQ(coluna(c.chave, "SITUACAO"), c.situacao);
    }
    EXPECT_EQ(coluna(1, "DOCUMENTO_PAGAMENTO"), Variant("DIVERSOS"));
    EXPECT_EQ(coluna(1, "VALOR_PAGO").toDouble(), 20.0) << "kept in step with the payments";
    EXPECT_TRUE(coluna(6, "VALOR_PAGO").isNull()) << "a reversed payment counts for nothing";
    // The latest visa by date, not by key: BETO's 46090.25 comes after ANA's 46089.5, and DANI's
    // row has the highest key but the oldest date.
    EXPECT_EQ(coluna(5, "USUARIO_VISTO"), Variant("BETO"));
    EXPECT_EQ(coluna(5, "DATA_VISTO"), Variant("09/03/2026 06:00:00"));
    EXPECT_EQ(coluna(5, "USUARIO_APROVACAO"), Variant("CARLA"));
    EXPECT_EQ(coluna(5, "DATA_APROVACAO"), Variant("09/03/2026 18:00:00"));
    // Counts all the visas, not just the latest one shown in USUARIO_VISTO.
    EXPECT_EQ(coluna(5, "EXISTE_VISTO").toInt64(), 3);
    EXPECT_EQ(coluna(5, "EXISTE_APROVACAO").toInt64(), 1);
    EXPECT_EQ(coluna(3, "CONTRATO_CAMBIO").toInt64(), 1);
    EXPECT_EQ(coluna(1, "CONTRATO_CAMBIO").toInt64(), 0);
    EXPECT_DOUBLE_EQ(coluna(3, "VALOR_CAMBIO").toDouble(), 4.5);
    EXPECT_DOUBLE_EQ(coluna(2, "COTACAO_HOJE").toDouble(), 5.0);
    EXPECT_EQ(coluna(2, "COTACAO_DIA"), Variant("10/03/2026 - 5,000"));
    EXPECT_DOUBLE_EQ(coluna(2, "VALOR_ATUALIZADO").toDouble(), 400.0) << "(100 - 20 paid) at 5.00";
    // The same balance left in the title's own currency, 100 - 20. The next line's 20 is the part
    // already paid.
    EXPECT_DOUBLE_EQ(coluna(2, "VALOR_ATUALIZADO_DOLAR").toDouble(), 80.0);
    EXPECT_DOUBLE_EQ(coluna(2, "VALOR_LIQUIDO_DOLAR").toDouble(), 20.0);
    EXPECT_EQ(coluna(2, "DESC_TIPO_DESCONTO"), Variant());
    EXPECT_EQ(q().fieldByName("VALOR").displayFormat(), ",0.00");
    EXPECT_EQ(q().fieldByName("COTACAO_HOJE").displayFormat(), ",0.0000");
    // Without a payee of its own, the title shows its supplier as the payee.
    EXPECT_EQ(coluna(1, "FAVORECIDO"), Variant("Fornecedor Um Ltda"));
    EXPECT_EQ(coluna(1, "RAZAO_SOCIAL_LOCAL"), Variant("Frigorífico Um"));
}

// Titles reach their orders through the incoming invoice. Both titles name nota 300, but title 2
// also has due-date rows, and these decide which notas count for it.
TEST_F(TituloDados, SalesOrderListsFollowTheIncomingInvoice) {
    host_.exec(R"(
        INSERT INTO KORVA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO, NUMERO_REFERENCIA_FRIGORIFICO, NUMERO_REFERENCIA_CLIENTE, CODIGO_EMPRESA)
            VALUES (11, 'Pedido 11', 'PF-11', 'PO-11', 1), (12, 'Pedido 12', 'PF-12', 'PO-12', 1);
        INSERT INTO KORVA_VEN__INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA) VALUES (21, 'I21', 11), (22, 'I22', 12), (23, 'I23', 11);
        INSERT INTO KORVA_MAT__NOTA_ENTRADA_INVOICE (SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE) VALUES (300, 21), (300, 23), (301, 22);
    )");
    // Nota 300 has two invoices, 21 and 23, both of order 11, so the list must show 11 once. The
    // title's own order 12 takes no part in this column.
    titulo(1, {{"SEQUENCIAL_NOTA_ENTRADA", 300}, {"ID_ORDEM_VENDA", 12}});  // its own invoice's orders
    titulo(2, {{"SEQUENCIAL_NOTA_ENTRADA", 300}});                          // through its due dates instead
    host_.exec(
        "INSERT INTO KORVA_MAT__VENCIMENTOS_NOTA (ID_VENCIMENTO_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
        "SEQUENCIAL_TITULO_PAGAR) "
        "VALUES (1, 301, 2), (2, 300, 2)");
    abre();
    EXPECT_EQ(coluna(1, "NUMERO_ORDEM_VENDA"), Variant("11"));
    EXPECT_EQ(coluna(1, "NUMERO_REFERENCIA_CLIENTE"), Variant("PO-11"));
    const std::string ordens = coluna(2, "NUMERO_ORDEM_VENDA").toString();
    // The due dates bring notas 300 and 301, and with them orders 11 and 12. The order in which
    // they are joined is not fixed, so either is accepted.
    EXPECT_TRUE(ordens == "11,12" || ordens == "12,11") << ordens;
    lista_.pesquisa = {12, "=", Caixa::Maiusculas, "pf-11"};
    dados_->RestauraSql();
    // Title 2 also reaches order 11 but is not found: with "=" a title of several orders does not
    // match on just one of them.
    EXPECT_EQ(abre(), (std::set<std::int64_t>{1}));
    // The sales-order label of the detail follows the current row.
    lista_.pesquisa = {};
    dados_->RestauraSql();
    abre(1);
    // The label follows the title's own ID_ORDEM_VENDA, 12, while the column checked above shows
    // 11. Only the last call is looked at, since the move between rows may have asked for earlier
    // ones.
    EXPECT_EQ(detalhe_.chamadas.back(), "ordem Pedido 12");
}

// Checks the choice of species and company case by case; the remaining defaults are the same in
// all the cases.
TEST_F(TituloDados, NewTitleDefaults) {
    struct Caso {
        const char* nome;
        const char* especiesDoUsuario;  // species keys permitted to KORVA
        std::int64_t empresaDaLista;
        const char* especie;
        std::int64_t empresa, indice;
    };
    // DUP wins over TIT when both are permitted, TIT is next, then another permitted species, and
    // with none the field stays empty. The currency follows the company: 1 works in reais, index
    // 1, and 2 in dollars, index 2.
    const Caso casos[] = {
        {"DUP antes de TIT", "1,2,4", 0, "DUP", 1, 1},
        {"TIT sem DUP", "2,4", 0, "TIT", 1, 1},
        {"outra", "4", 2, "BOL", 2, 2},
        {"nenhuma", "", 2, "", 2, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // KORVA's species are replaced as a whole for the case, so nothing is carried over from
        // the seed or from the case before. An empty list leaves out the insert, since "IN ()"
        // with a dangling statement is not wanted.
        host_.exec(
            std::string("DELETE FROM KORVA_FIN__ESPECIE_TITULO_USUARIO WHERE USUARIO = 'KORVA';") +
            (*c.especiesDoUsuario
                 ? "INSERT INTO KORVA_FIN__ESPECIE_TITULO_USUARIO SELECT SEQUENCIAL_ESPECIE_TITULO, 'KORVA' FROM "
                   "KORVA_FIN__ESPECIE_TITULO WHERE SEQUENCIAL_ESPECIE_TITULO IN (" +
                       std::string(c.especiesDoUsuario) + ");"
                 : ""));
        lista_.empresa = c.empresaDaLista;
        abre(-1);
        q().insert();
        auto f = [this](const char* n) { return q().fieldByName(n).value(); };
        // The key is given at the insert, before anything is posted or saved, so other rows can
        // already refer to the title.
        EXPECT_GT(f("SEQUENCIAL_TITULO_PAGAR").toInt64(), 0);
        EXPECT_EQ(text::toText(f("CODIGO_ESPECIE")), c.especie);
        EXPECT_EQ(f("CODIGO_EMPRESA").toInt64(), c.empresa);
        EXPECT_EQ(f("CODIGO_EMPRESA_LOCAL").toInt64(), 2) << "from the parameters of the current company";
        EXPECT_EQ(f("RAZAO_SOCIAL_LOCAL"), Variant("Trading Dois"));
        EXPECT_EQ(f("CODIGO_INDICE").toInt64(), c.indice);
        EXPECT_EQ(f("ORIGEM"), Variant("D"));
        EXPECT_EQ(f("USUARIO_CRIACAO"), Variant("KORVA"));
        EXPECT_EQ(f("CODIGO_USUARIO").toInt64(), 7);
        EXPECT_EQ(f("MODALIDADE_PAGAMENTO"), Variant("00"));
        EXPECT_EQ(f("TIPO_DESCONTO"), Variant("P"));
        EXPECT_EQ(f("DESC_TIPO_DESCONTO"), Variant("%"));
        EXPECT_EQ(f("VALOR").toDouble(), 0.0);
        EXPECT_EQ(q().fieldByName("DATA_EMISSAO").asDateTime(), date(2026, 3, 12)) << "the workstation's date";
        // Nothing was stored, so the next case starts again from an empty result and its own
        // rights.
        q().cancel();
    }
    // Without parameters the local company is the current one.
    host_.exec("DELETE FROM KORVA_FIN__PARAMETROS");
    abre(-1);
    q().insert();
    EXPECT_EQ(q().fieldByName("CODIGO_EMPRESA_LOCAL").asInteger(), 1);
    q().cancel();
}

// A new title typed as a user would, up to the post.
class NovoTitulo : public TituloDados {
protected:
    // Fills what a post accepts, and leaves the species and the origin to the defaults, DUP and D.
    // The local company is set to 1 over the default 2. The hours in the dates are there on
    // purpose, as the stored row must hold the days alone.
    void novo() {
        abre(-1);
        q().insert();
        q().fieldByName("CODIGO_FORNECEDOR").setAsInteger(5001);
        q().fieldByName("RAZAO_SOCIAL_FORNECEDOR").setAsString("Fornecedor Um Ltda");
        q().fieldByName("CODIGO_EMPRESA_LOCAL").setAsInteger(1);
        q().fieldByName("NUMERO_TITULO").setAsString("NOVO-1");
        q().fieldByName("VALOR").setAsFloat(350);
        q().fieldByName("DATA_EMISSAO").setAsDateTime(date(2026, 3, 12, 16, 45));
        q().fieldByName("DATA_VENCIMENTO").setAsDateTime(date(2026, 4, 10, 11, 0));
        q().fieldByName("DATA_VENCIMENTO_ORIGINAL").setAsDateTime(date(2026, 4, 10));
    }
    // Counts in the table, so a title that is only in the dataset's cache is not included.
    std::int64_t contaTitulos() { return host_.value("SELECT count(*) FROM KORVA_FIN__TITULO_PAGAR").toInt64(); }
};

TEST_F(NovoTitulo, ARefusalShowsItsBoxFocusesAndKeepsTheRowWithEarlierChanges) {
    novo();
    // Three things at once: the post puts the modality back to "00" and the abatement to 0, and
    // then refuses a discount that has no limit date. The first two must remain after the refusal,
    // or the user would see old values beside the message.
    q().fieldByName("MODALIDADE_PAGAMENTO").clear();
    q().fieldByName("DESCONTO").setAsFloat(5);
    q().fieldByName("ABATIMENTO").setAsFloat(12);
    boxes_.answer(ui::mrOk, "Data Limite do Desconto");
    EXPECT_THROW(q().post(), db::Abort);
    ASSERT_EQ(boxes_.shown().size(), 1u);
    EXPECT_EQ(boxes_.shown()[0].type, ui::MsgType::Error);
    EXPECT_EQ(detalhe_.chamadas.back(), "foco DBDateEdit4");
    // Still an insert, so the user can correct the field and post the same row again.
    EXPECT_EQ(q().state(), db::DatasetState::Insert);
    EXPECT_EQ(q().fieldByName("MODALIDADE_PAGAMENTO").asString(), "00");
    EXPECT_EQ(q().fieldByName("ABATIMENTO").asFloat(), 0.0) << "no abatement occurrence";
    EXPECT_EQ(q().fieldByName("FAVORECIDO").asString(), "") << "a title not yet stored has no description";

    // An unknown species code.
    q().fieldByName("DESCONTO").setAsFloat(0);
    q().fieldByName("CODIGO_ESPECIE").setAsString("ZZZ");
    boxes_.answer(ui::mrOk, "Espécie de título inexistente! Por favor, verifique!");
    EXPECT_THROW(q().post(), db::Abort);
    EXPECT_EQ(detalhe_.chamadas.back(), "foco DBEdit15");
    EXPECT_EQ(q().state(), db::DatasetState::Insert);

    // The emission window of a loose title: 5 days back from the workstation's date.
    host_.exec("INSERT INTO KORVA_FIS__PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES ('p$dias_emissao_titulo_avulso', 5)");
    q().fieldByName("CODIGO_ESPECIE").setAsString("DUP");
    // One day too early: five days back from 12 March is 7 March. The server's date, 10 March,
    // would give a window ending two days sooner, so the text of the box also shows whose clock is
    // used.
    q().fieldByName("DATA_EMISSAO").setAsDateTime(date(2026, 3, 6));
    boxes_.answer(ui::mrOk, "Informe uma data entre 07/03/2026 e 12/03/2026");
    EXPECT_THROW(q().post(), db::Abort);
    EXPECT_EQ(boxes_.shown().back().caption, "Atenção");
    EXPECT_EQ(boxes_.shown().back().type, ui::MsgType::Warning);
    EXPECT_TRUE(dados_->habilitarDataEmissao(q()));
    // The first day of the window belongs to it, so the post goes through.
    q().fieldByName("DATA_EMISSAO").setAsDateTime(date(2026, 3, 7));
    // Forgets the calls of the refused posts, so that front() below is the first thing the
    // successful post asked for.
    detalhe_.chamadas.clear();
    q().post();
    EXPECT_EQ(q().state(), db::DatasetState::Browse);
    EXPECT_EQ(detalhe_.chamadas.front(), "DBDateEdit1 off");
    EXPECT_EQ(contaTitulos(), 0) << "a post only fills the cache";
}

TEST_F(NovoTitulo, AfterPostAndAfterEditDriveTheDetailByOriginCode) {
    host_.exec("UPDATE KORVA__CONFIG_KORVA SET UTILIZA_REPLICACAO_DADOS = 1");
    novo();
    detalhe_.chamadas.clear();
    q().post();
    // The whole sequence is fixed, not just its members. With no emission window set, the post
    // asks nothing about DBDateEdit1, unlike in the test before. A title of origin D gets the
    // items A, L and O switched off.
    EXPECT_EQ(detalhe_.chamadas, (std::vector<std::string>{"GeraCustoTituloPagar", "DBEdit20 bloqueado", "item A off",
                                                           "item L off", "item O off", "desabilita_origem_avulso"}));
    titulo(9, {{"ORIGEM", "O"}});
    abre(9);
    detalhe_.chamadas.clear();
    q().edit();
    // For a title whose origin is O, the item O is not switched off, while A and L are.
    EXPECT_EQ(detalhe_.chamadas,
              (std::vector<std::string>{"RG_Origem off", "item A off", "item L off", "desabilita_origem_avulso"}));
    EXPECT_EQ(q().fieldByName("VALOR_LIQUIDO").displayFormat(), "##,###,##0.00");
}

TEST_F(NovoTitulo, StoredRowFollowsTheEmptyValueRules) {
    novo();
    for (const char* c : {"MULTA", "MORA_DIARIA", "DESPESAS", "DESCONTO_DIARIO", "JUROS_MULTA", "JUROS_MORA",
                          "VALOR_JUROS", "VALOR_DOCUMENTO", "NUMERO_TITULO_BANCO", "VALOR_FECHAMENTO_CAMBIO"})
        q().fieldByName(c).clear();
    q().fieldByName("CODIGO_FAVORECIDO").setAsInteger(6001);
    // Posts the row and applies it to the database, so the table can be read right after;
    // q().post() alone would leave it untouched.
    db::saveRecord(q());
    const std::int64_t chave = q().fieldByName("SEQUENCIAL_TITULO_PAGAR").asInteger();
    struct Caso {
        const char* coluna;
        Variant valor;
    };
    // Expected after an insert: the cleared amounts are stored as 0 and an empty bank number as
    // ".", but the exchange-closing rate stays null. The dates lose the hours typed in novo().
    // Account 71 is the lower of the two that link the supplier's entity 900 to the payee's 901.
    const Caso casos[] = {
        {"MULTA", 0.0},
        {"MORA_DIARIA", 0.0},
        {"DESPESAS", 0.0},
        {"DESCONTO_DIARIO", 0.0},
        {"JUROS_MULTA", 0.0},
        {"JUROS_MORA", 0.0},
        {"VALOR_JUROS", 0.0},
        {"ABATIMENTO", 0.0},
        {"VALOR_DOCUMENTO", 0.0},
        {"NUMERO_TITULO_BANCO", "."},
        {"VALOR_FECHAMENTO_CAMBIO", Variant()},
        {"DATA_EMISSAO", date(2026, 3, 12)},
        {"DATA_VENCIMENTO", date(2026, 4, 10)},
        {"TIPO_DESCONTO", "P"},
        {"SITUACAO_APROVACAO", "N"},
        {"CODIGO_USUARIO", 7.0},
        {"ID_CONTA_CORRENTE_ENTIDADE", 71.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.coluna);
        // Compared as text so that a whole number matches whether it comes back as an integer or
        // as a floating value, as with 7 and 7.0.
        EXPECT_EQ(text::toText(gravado(chave, c.coluna)), text::toText(c.valor));
    }
    // The server's 14:00 is kept here, unlike in the dates the user types.
    EXPECT_DOUBLE_EQ(gravado(chave, "DATA_CRIACAO").toDouble(), date(2026, 3, 10, 14, 0).days) << "the server's time";

    // The modify statement: empty rate stores 0, an empty document value stays empty; the
    // creator's id is never rewritten.
    host_.exec("UPDATE KORVA_FIN__TITULO_PAGAR SET CODIGO_USUARIO = 99 WHERE SEQUENCIAL_TITULO_PAGAR = " +
               std::to_string(chave));
    abre(chave);
    q().edit();
    q().fieldByName("VALOR_DOCUMENTO").clear();
    q().fieldByName("VALOR_FECHAMENTO_CAMBIO").clear();
    q().fieldByName("NUMERO_TITULO_BANCO").clear();
    q().fieldByName("CODIGO_USUARIO").setAsInteger(5);
    db::saveRecord(q());
    // The two statements treat these columns in opposite ways: the insert turned an empty document
    // value into 0 and left the rate null, and the modify does the reverse. Changing one of them
    // to match the other breaks a case here.
    EXPECT_TRUE(gravado(chave, "VALOR_DOCUMENTO").isNull());
    EXPECT_EQ(gravado(chave, "VALOR_FECHAMENTO_CAMBIO").toDouble(), 0.0);
    EXPECT_EQ(gravado(chave, "NUMERO_TITULO_BANCO"), Variant("."));
    EXPECT_EQ(gravado(chave, "CODIGO_USUARIO").toInt64(), 99);
}

// A hidden flow before the screens exist: neither detail nor list; the title is still whole.
TEST_F(NovoTitulo, WithoutDetailOrListATitleIsStillCreatedAndSaved) {
    // Both pointers may be null, and the handlers that drive the detail or ask the list must then
    // go on without them.
    dados_->setDetalhe(nullptr);
    dados_->setLista(nullptr);
    lista_.pesquisa = {0, "=", Caixa::Maiusculas, "nada"};  // not asked: there is no list
    novo();
    EXPECT_EQ(q().fieldByName("CODIGO_EMPRESA").asInteger(), 1) << "the current company";
    q().fieldByName("CODIGO_ESPECIE").setAsString("TIT");
    db::saveRecord(q());
    const std::int64_t chave = q().fieldByName("SEQUENCIAL_TITULO_PAGAR").asInteger();
    EXPECT_EQ(gravado(chave, "SEQUENCIAL_ESPECIE_TITULO").toInt64(), 2) << "the key follows the code";
    EXPECT_EQ(abre(chave), (std::set<std::int64_t>{chave}));
    q().edit();
    q().cancel();
    // The fake still exists but is no longer registered, so a call found here would mean that an
    // old pointer was kept.
    EXPECT_TRUE(detalhe_.chamadas.empty());
}

TEST_F(NovoTitulo, AFailedApplyWritesNothingAndKeepsTheUsersDueDate) {
    titulo(1);
    abre(1);
    q().edit();
    const text::DateTime nova = date(2026, 5, 20);
    q().fieldByName("DATA_VENCIMENTO").setAsDateTime(nova);
    q().fieldByName("VALOR").setAsFloat(777);
    q().fieldByName("CODIGO_INDICE").setAsInteger(99);  // no such currency: the database refuses the row
    // The post itself succeeds and the failure comes from the database when the row is applied.
    // The dataset must then return to editing with what was typed, not with the stored values.
    EXPECT_THROW(db::saveRecord(q()), db::DatabaseError);
    EXPECT_EQ(q().state(), db::DatasetState::Edit);
    EXPECT_EQ(q().fieldByName("DATA_VENCIMENTO").asDateTime(), nova);
    EXPECT_EQ(q().fieldByName("VALOR").asFloat(), 777.0);
    // The other columns were valid, yet none of them may be stored when one is refused.
    EXPECT_EQ(gravado(1, "VALOR").toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(gravado(1, "DATA_VENCIMENTO").toDouble(), kHoje.days + 10);
    q().cancel();
}

TEST_F(TituloDados, AfterEditRefreshesApprovalAndAnUntouchedDueDate) {
    titulo(1);
    abre(1);
    // Written behind the open dataset, as another user's change would be. 46120 is 8 April,
    // against the 20 March that the dataset has read.
    host_.exec(
        "UPDATE KORVA_FIN__TITULO_PAGAR SET SITUACAO_APROVACAO = 'V', DATA_VENCIMENTO = 46120 WHERE "
        "SEQUENCIAL_TITULO_PAGAR = 1");
    // Still the old state: an open dataset does not notice the change by itself. It is the edit
    // that reads the title again.
    EXPECT_EQ(q().fieldByName("SITUACAO").asString(), "Pendente");
    q().edit();
    EXPECT_EQ(q().fieldByName("SITUACAO_APROVACAO").asString(), "V");
    EXPECT_EQ(q().fieldByName("SITUACAO").asString(), "Vistado");
    // The user has not touched the due date yet, so the stored one may replace it without losing
    // anything typed.
    EXPECT_EQ(q().fieldByName("DATA_VENCIMENTO").asDateTime().days, 46120.0);
}

TEST_F(TituloDados, PayeeOfAnApprovedTitle) {
    titulo(1, {{"SITUACAO_APROVACAO", "A"}, {"CODIGO_FAVORECIDO", 6001}});
    abre(1);
    q().edit();
    // Emptying the payee counts as altering it, so the approved title refuses the post.
    q().fieldByName("CODIGO_FAVORECIDO").clear();
    boxes_.answer(ui::mrOk, "O Favorecido não pode ser alterado com o Título Aprovado");
    EXPECT_THROW(q().post(), db::Abort);
    EXPECT_EQ(q().state(), db::DatasetState::Edit);
    // Putting the same payee back is accepted, so the rule compares with the stored value and does
    // not react to the mere fact that the field was edited.
    q().fieldByName("CODIGO_FAVORECIDO").setAsInteger(6001);
    q().post();
    EXPECT_EQ(q().state(), db::DatasetState::Browse);
    EXPECT_EQ(q().fieldByName("ID_CONTA_CORRENTE_ENTIDADE").asInteger(), 71) << "the lowest account linking both";
}

TEST_F(TituloDados, DeleteRulesThenWhatTheDatabaseKeeps) {
    // Title 1 is for the rule about origins, title 2 for the approvals and title 3 for the payment
    // that the database itself protects.
    titulo(1, {{"ORIGEM", "T"}});
    titulo(2);
    titulo(3);
    host_.exec(R"(
        INSERT INTO KORVA_FIN__TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO)
            VALUES (1, 2, 'R'), (2, 2, 'V');
        INSERT INTO KORVA_FIN__TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR) VALUES (1, 1);
        INSERT INTO KORVA_FIN__OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR) VALUES (1);
        INSERT INTO KORVA_FIN__HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, ID_OCORRENCIA_PAGAR)
            VALUES (1, 1, 1);
        INSERT INTO KORVA_FIN__PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR)
            VALUES (1, 3, 46090, 10);
    )");
    // Shown list: a contract's title is deleted by its own screen.
    lista_.origem = "T";
    abre(1);
    boxes_.answer(ui::mrOk, "por suas respectivas Telas!");
    // Refused before anything is removed: the row is still in the dataset.
    EXPECT_THROW(q().deleteRecord(), db::Abort);
    EXPECT_EQ(q().recordCount(), 1);
    // Hidden (the contract flow): allowed, and its detail rows go with it.
    lista_.origem = "O";
    // Deletes the row and applies it at once. The modality and the occurrence history that belong
    // to the title must be gone as well, which the counts below check.
    db::deleteRecord(q());
    EXPECT_TRUE(gravado(1, "SEQUENCIAL_TITULO_PAGAR").isNull());
    EXPECT_EQ(host_.value("SELECT count(*) FROM KORVA_FIN__TITULO_PAGAR_MODALIDADE").toInt64(), 0);
    EXPECT_EQ(host_.value("SELECT count(*) FROM KORVA_FIN__HISTORICO_OCORRENCIA").toInt64(), 0);
    // Visa before rejection.
    abre(2);
    // Title 2 has both a rejection and a visa, and the message must be the one about the visa,
    // whichever row was inserted first.
    boxes_.answer(ui::mrOk, "Atenção! Não é permitido excluir um título já vistado!");
    EXPECT_THROW(q().deleteRecord(), db::Abort);
    EXPECT_EQ(q().recordCount(), 1);
    // Paid: the database refuses, nothing is deleted.
    abre(3);
    // No rule of the dataset stops this one, so no box is scripted. The payment row makes the
    // database refuse, and the error reaches the caller.
    EXPECT_THROW(db::deleteRecord(q()), db::DatabaseError);
    EXPECT_FALSE(gravado(3, "SEQUENCIAL_TITULO_PAGAR").isNull());
}

TEST_F(TituloDados, AbatementReadsComplementsAsNumbers) {
    titulo(1);
    // Occurrence 2 has ATUALIZA_TITULO 0, so its text complement must be left out before anything
    // is converted; if it were read as a number, the first post would already fail.
    host_.exec(R"(
        INSERT INTO KORVA_FIN__OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, TIPO_MODIFICACAO, ATUALIZA_TITULO)
            VALUES (1, 'N', 'A', 'A', 1), (2, 'N', 'A', 'A', 0);
        INSERT INTO KORVA_FIN__HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, ID_OCORRENCIA_PAGAR, COMPLEMENTO)
            VALUES (1, 1, 1, '12.5'), (2, 1, 1, '7.5'), (3, 1, 2, 'não conta');
    )");
    abre(1);
    q().edit();
    q().post();
    // 12.5 + 7.5, worked out by the post although no field was changed.
    EXPECT_DOUBLE_EQ(q().fieldByName("ABATIMENTO").asFloat(), 20.0);
    host_.exec("UPDATE KORVA_FIN__HISTORICO_OCORRENCIA SET COMPLEMENTO = 'dez' WHERE ID_HISTORICO_OCORRENCIA = 2");
    q().edit();
    try {
        q().post();
        ADD_FAILURE() << "a complement that is no number must fail the save";
    } catch (const db::DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("ORA-01722"), std::string::npos) << e.what();
    }
    // The failed post leaves the title in editing, so it has to be cancelled before the test ends.
    EXPECT_EQ(q().state(), db::DatasetState::Edit);
    q().cancel();
}

}  // namespace

namespace {

// The demo's titles through the dataset, for each of its finance users.
TEST(TituloDemo, EachUserSeesWhatTheDemoPromises) {
    App app;
    // The demo rows replace the fixture's seed, and for that reason this test builds its own
    // module and does not use TituloDados.
    testsupport::HostDatabase host(testsupport::HostOptions{.demo = true});
    TDataModule_Library module;
    DataModule_Library = &module;
    module.Database1.adopt(&host.connection());
    // Changes the user first and then builds a fresh dataset, so nothing read for one user can
    // show up for the next. It has neither detail nor list, hence no search. The values are copied
    // into a map because the dataset ends with the call.
    auto titulos = [&](const std::string& usuario) {
        host.setUser(usuario);
        TituloPagarDados dados;
        db::Query& q = dados.Q_TituloPagar;
        for (const char* f : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q.paramByName(f).setAsString("S");
        q.paramByName("CHAVE").setAsInteger(0);
        q.paramByName("EMPRESA").setAsInteger(0);
        q.open();
        std::map<std::int64_t, std::map<std::string, Variant>> linhas;
        for (q.first(); !q.eof(); q.next()) {
            auto& l = linhas[q.fieldByName("SEQUENCIAL_TITULO_PAGAR").asInteger()];
            for (const char* c : {"ORIGEM", "SITUACAO", "RETORNO", "DESCRICAO_MODALIDADE_PAGAMENTO", "CIFRA",
                                  "USUARIO_APROVACAO", "VALOR_PAGO", "RAZAO_SOCIAL_FORNECEDOR", "NUMERO_ORDEM_VENDA"})
                l[c] = q.fieldByName(c).value();
        }
        return linhas;
    };
    const auto korva = titulos("KORVA");
    std::set<std::string> origens, situacoes, moedas;
    for (const auto& [chave, l] : korva) {
        origens.insert(l.at("ORIGEM").toString());
        situacoes.insert(l.at("SITUACAO").toString());
        moedas.insert(l.at("CIFRA").toString());
    }
    // An exact comparison: a demo row with a new origin, state or currency fails here just as a
    // lost one does.
    EXPECT_EQ(origens, (std::set<std::string>{"A", "C", "D", "L", "M", "O", "P", "T"}));
    EXPECT_EQ(situacoes, (std::set<std::string>{"Aprovado", "Não Aprovado", "Pendente", "Vistado"}));
    EXPECT_EQ(moedas, (std::set<std::string>{"R$", "US$", "€"}));
    EXPECT_GT(korva.size(), 40u) << "the contracts' titles as well";
    EXPECT_EQ(korva.at(1001).at("RETORNO").toInt64(), 1);
    EXPECT_EQ(korva.at(1001).at("DESCRICAO_MODALIDADE_PAGAMENTO"), Variant("Boleto de outros bancos"));
    EXPECT_FALSE(korva.at(1001).at("NUMERO_ORDEM_VENDA").isNull());
    EXPECT_EQ(korva.at(1005).at("DESCRICAO_MODALIDADE_PAGAMENTO"), Variant("DIVERSAS"));
    EXPECT_EQ(korva.at(1007).at("USUARIO_APROVACAO"), Variant("KORVA"));
    EXPECT_DOUBLE_EQ(korva.at(1008).at("VALOR_PAGO").toDouble(), 56000.0) << "the reversed payment left out";
    EXPECT_EQ(korva.at(1009).at("RAZAO_SOCIAL_FORNECEDOR"), Variant("Distribuidora Mercosul de Alimentos S.A."));

    // Keeps the keys alone, since for the two restricted users what matters is which titles they
    // see, not what the columns hold.
    auto chaves = [](const auto& linhas) {
        std::set<std::int64_t> s;
        for (const auto& [k, l] : linhas) s.insert(k);
        return s;
    };
    EXPECT_EQ(chaves(titulos("CONSULTA")), (std::set<std::int64_t>{1009})) << "only the titles it created";
    EXPECT_EQ(chaves(titulos("ESTAGIARIO")), (std::set<std::int64_t>{1010})) << "no employee row: its own";
    // The module and the host are locals of this test, so the module gives up the borrowed
    // connection and the global is cleared before either of them is destroyed.
    module.Database1.release();
    DataModule_Library = nullptr;
}

}  // namespace
