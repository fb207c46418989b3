// The checks of a cost row before it is posted or deleted, on the demo database, without widgets:
// a table of rows per chart mode with the refusal each gets, the billing method C that skips the
// user's checks, the cost object an account without a cost centre takes away, the budget code's
// minimum due days, the history resolved from its code, and the lock of a title whose distribution
// is its incoming nota's.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "U_Datamodule_Library.h"
#include "custo_titulo.h"
#include "host_database.h"
#include "platform/db/query.h"
#include "platform/ui/testing/scripted.h"

namespace {

using namespace payables::custo;

constexpr std::int64_t kRateio = 1220;  // company 1, origin D, 1,000.00 with 600.00 distributed
constexpr std::int64_t kNota = 1219;    // company 1, origin M, its nota's costs kept by the nota
// Twelve days lie between the two limits of the due-days test: above the company's own 5 and below
// the 20 that code 4101 asks for. Moving either date of this title can turn a refusal into a pass
// or the reverse.
constexpr std::int64_t kPrazo = 1218;   // company 3, due 12 days after emission

// The tests compare these texts whole, together with the kind of box. The last two of the group
// end in a space, so trimming a message in the rule or here makes a test fail.
const std::string kEmpenhoUsuario = "Empenho Inexistente ou não permitido para o usuário!";
const std::string kObjetoUsuario = "Objeto Custo Inexistente ou não permitido para o usuário!";
const std::string kObjetoConta =
    "Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a conta, verifique no Plano "
    "de Contas Unificado, aba Objeto Custo!";
const std::string kEmpenhoObjeto = "Empenho não cadastrado ou não permitido para o objeto de custo!";
const std::string kGrupo = "O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !";
const std::string kObjetoDaConta =
    "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ";
const std::string kContaInvalida =
    "Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de "
    "Contas! ";

// The helpers form one path: nova or abre loads the single query in linhas, the test edits its
// current row, and verifica joins that row with the title and the account, both read through host.
// Rows reach the check unposted, so what it sees is the edited values and not the stored ones.
class CustoTitulo : public ::testing::Test {
protected:
    void SetUp() override {
        ui::testkit::ensureApp();
        module_ = std::make_unique<TDataModule_Library>();
        DataModule_Library = module_.get();
        // The module works on the connection that host holds, so what a test inserts or updates
        // through host is in the same database that the checks read.
        module_->Database1.adopt(&host.connection());
    }
    // The query was built on the module's database, so it goes before the module. The host is a
    // member of the fixture and outlives both, because members are destroyed after TearDown has
    // run.
    void TearDown() override {
        linhas.reset();
        module_.reset();
    }

    // The title's cost rows, cached, with the history's code as the detail screen reads it.
    db::Query& abre(std::int64_t titulo) {
        // The previous query is destroyed here, so a reference from an earlier abre or nova call
        // must not be used after the next one. The tests finish with one row before they ask for
        // another.
        linhas = std::make_unique<db::Query>(DataBase());
        linhas->setSql(
            "SELECT C.ID_CUSTO_TITULO_PAGAR, C.SEQUENCIAL_TITULO_PAGAR, C.CODIGO_OBJETO_CUSTO, C.VALOR, "
            "C.CODIGO_EMPENHO, C.ID_HISTORICO, H.CODIGO_HISTORICO FROM KORVA_FIN.CUSTO_TITULO_PAGAR C "
            "LEFT JOIN KORVA_FIS.HISTORICO H ON H.ID_HISTORICO = C.ID_HISTORICO "
            "WHERE C.SEQUENCIAL_TITULO_PAGAR = :T ORDER BY C.ID_CUSTO_TITULO_PAGAR");
        // Edits and new rows stay in the query's cache, and no test applies them. The next abre
        // therefore reads the stored rows again, whatever an earlier case changed.
        linhas->setCachedUpdates(true);
        linhas->paramByName("T").setAsInteger(titulo);
        linhas->open();
        return *linhas;
    }
    // The row is left in its insert state with a value of 100, which fits in the 400.00 that
    // kRateio has not distributed yet (1,000.00 less 600.00). Without an object the column stays
    // null, which is a different case from an object 0.
    db::Query& nova(std::int64_t titulo, std::int64_t empenho, std::optional<std::int64_t> objeto) {
        db::Query& q = abre(titulo);
        q.append();
        q.fieldByName("SEQUENCIAL_TITULO_PAGAR").setAsInteger(titulo);
        q.fieldByName("CODIGO_EMPENHO").setAsInteger(empenho);
        if (objeto) q.fieldByName("CODIGO_OBJETO_CUSTO").setAsInteger(*objeto);
        q.fieldByName("VALOR").setAsFloat(100);
        return q;
    }

    // The title is read column by column on each call, so it shows what the database holds at that
    // moment. SQL given to host as text writes the schema with a double underscore, where the
    // query in abre uses a dot.
    Titulo titulo(std::int64_t chave) {
        auto v = [&](const char* coluna) {
            return host.value(
                "SELECT " + std::string(coluna) + " FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ?",
                {text::Variant(chave)});
        };
        Titulo t;
        t.chave = text::Variant(chave);
        t.empresa = v("CODIGO_EMPRESA");
        t.empresaLocal = v("CODIGO_EMPRESA_LOCAL");
        t.nota = v("SEQUENCIAL_NOTA_ENTRADA");
        t.fornecedor = v("CODIGO_FORNECEDOR");
        t.dataVencimento = v("DATA_VENCIMENTO");
        t.dataEmissao = v("DATA_EMISSAO");
        t.numero = v("NUMERO_TITULO").toString();
        t.origem = v("ORIGEM").toString();
        // A title counts as baixado as soon as DATA_BAIXA holds a value; the date itself is not
        // looked at.
        t.baixado = !v("DATA_BAIXA").isNull();
        return t;
    }

    // The ledger account of the budget code in the title's company, as the entry screen reads it.
    std::optional<ContaContabil> contaDe(const text::Variant& empenho, std::int64_t empresa) {
        // The same code can exist in several companies, so the account is looked up by both and
        // the later reads go by the key found. No match gives an empty account, which is how a
        // code missing from the company reaches the check.
        const text::Variant codigo = host.value(
            "SELECT CODIGO_CONTA_CONTABIL FROM KORVA_FIS__CONTA_CONTABIL WHERE CONTA = ? AND CODIGO_EMPRESA = ?",
            {empenho, text::Variant(empresa)});
        if (codigo.isNull()) return std::nullopt;
        ContaContabil c;
        c.codigoContaContabil = codigo.toInt64();
        c.possuiCentroCusto = static_cast<int>(
            host.value("SELECT POSSUI_CENTRO_CUSTO FROM KORVA_FIS__CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = ?",
                       {codigo})
                .toInt64());
        // This is the number of objects linked to the account and not a yes or no, so an account
        // with three links gives 3.
        c.possuiObjetoCusto = static_cast<int>(
            host.value("SELECT COUNT(*) FROM KORVA_FIS__CONTA_CONTABIL_OBJETO_CUSTO WHERE CODIGO_CONTA_CONTABIL = ?",
                       {codigo})
                .toInt64());
        return c;
    }

    // Both unified flags move together, so the tests do not cover a mixed setting. The company has
    // to be the title's own: a test on kPrazo passes 3, otherwise verificaConta would search the
    // accounts of company 1.
    Contexto contexto(bool unificado, const std::string& usuario = "KORVA", bool metodoC = false,
                      std::int64_t empresa = 1) {
        Contexto c;
        c.unificado = unificado;
        c.unificadoEntrada = unificado;
        c.metodoC = metodoC;
        c.usuario = usuario;
        // The callback keeps a pointer to the fixture and a copy of the company, so a context is
        // usable only while its test runs.
        c.verificaConta = [this, empresa](const text::Variant& e) { return contaDe(e, empresa); };
        return c;
    }

    // The account is taken from the row's code at the moment of the check, so a test may change
    // CODIGO_EMPENHO after nova and still get the matching account. The context comes by value,
    // which keeps that account out of the caller's copy. The row comes by reference because
    // verificaLinha writes to it.
    std::optional<Recusa> verifica(db::Query& q, std::int64_t chave, Contexto c) {
        c.conta = contaDe(q.fieldByName("CODIGO_EMPENHO").value(), titulo(chave).empresa.toInt64());
        return verificaLinha(q, titulo(chave), c);
    }

    // Declared first, so it is built before the module and the query and destroyed after them.
    testsupport::HostDatabase host{testsupport::HostOptions{true}};
    std::unique_ptr<TDataModule_Library> module_;
    std::unique_ptr<db::Query> linhas;
};

// One line of the two tables below. An empty objeto leaves the column null, and an empty recusa
// means that the row passes.
struct Caso {
    const char* nome;
    const char* usuario;
    std::int64_t empenho;
    std::optional<std::int64_t> objeto;
    std::optional<Recusa> recusa;
};

TEST_F(CustoTitulo, TheChecksOfTheUnifiedChart) {
    // Three different causes share kObjetoConta: object 4 is not listed, object 5 is inactive and
    // object 3 is not the user's. That text comes as a warning, while the refusals about the
    // group, the account or its single object come as errors.
    const Caso casos[] = {
        {"an account with the object listed", "KORVA", 4101, 1, std::nullopt},
        {"an object the account does not list", "KORVA", 4101, 4, Recusa{kObjetoConta, Caixa::Aviso}},
        {"an inactive object", "KORVA", 4101, 5, Recusa{kObjetoConta, Caixa::Aviso}},
        {"an object not the user's", "ANALISTA", 4101, 3, Recusa{kObjetoConta, Caixa::Aviso}},
        {"an account of the assets group", "KORVA", 1102, 3, Recusa{kGrupo, Caixa::Erro}},
        {"the single object of the account is another", "KORVA", 4102, 1, Recusa{kObjetoDaConta, Caixa::Erro}},
        {"a group account that takes no postings", "KORVA", 41, std::nullopt, Recusa{kContaInvalida, Caixa::Erro}},
        {"an inactive budget code", "KORVA", 4199, std::nullopt, Recusa{kContaInvalida, Caixa::Erro}},
        {"a budget code outside the finance module", "KORVA", 4198, std::nullopt, Recusa{kContaInvalida, Caixa::Erro}},
    };
    for (const Caso& c : casos) {
        // Each case gets a fresh row, because a check may change the one it is given, as it does
        // when it clears the object.
        db::Query& q = nova(kRateio, c.empenho, c.objeto);
        EXPECT_EQ(verifica(q, kRateio, contexto(true, c.usuario)), c.recusa) << c.nome;
    }
}

TEST_F(CustoTitulo, TheChecksOfTheBudgetCodes) {
    // Without an object, 4101 is refused for the missing link, but 4103 gets the user's message.
    // The user's check of the code therefore speaks before the link between code and object is
    // looked at.
    const Caso casos[] = {
        {"a code linked to the object", "KORVA", 4101, 1, std::nullopt},
        {"an object the code is not linked to", "KORVA", 4101, 4, Recusa{kObjetoUsuario, Caixa::Aviso}},
        {"no object at all", "KORVA", 4101, std::nullopt, Recusa{kEmpenhoObjeto, Caixa::Aviso}},
        {"a code linked to no object", "KORVA", 4103, std::nullopt, Recusa{kEmpenhoUsuario, Caixa::Aviso}},
        {"a code of objects not the user's", "ANALISTA", 4102, 3, Recusa{kEmpenhoUsuario, Caixa::Aviso}},
        {"a code of the assets group", "KORVA", 1102, 3, Recusa{kGrupo, Caixa::Erro}},
    };
    for (const Caso& c : casos) {
        db::Query& q = nova(kRateio, c.empenho, c.objeto);
        EXPECT_EQ(verifica(q, kRateio, contexto(false, c.usuario)), c.recusa) << c.nome;
    }
}

TEST_F(CustoTitulo, BillingMethodCSkipsTheUsersChecksButNotTheGroup) {
    const Recusa cadastrado{"Objeto Custo não cadastrado ou não permitido para o usuário!", Caixa::Aviso};
    for (bool unificado : {false, true}) {
        SCOPED_TRACE(unificado);
        // refused by the user's checks; with the method the object's own lookup speaks
        db::Query& a = nova(kRateio, 4101, 3);
        EXPECT_EQ(verifica(a, kRateio, contexto(unificado, "ANALISTA")),
                  (Recusa{unificado ? kObjetoConta : kObjetoUsuario, Caixa::Aviso}));
        // The same row is checked again without being rebuilt, so the method is the one thing that
        // differs between the two results.
        EXPECT_EQ(verifica(a, kRateio, contexto(unificado, "ANALISTA", true)), cadastrado);
        db::Query& b = nova(kRateio, 1102, 3);
        EXPECT_EQ(verifica(b, kRateio, contexto(unificado, "KORVA", true)), (Recusa{kGrupo, Caixa::Erro}));
    }
    // The link between code and object is still checked under the method. The same row without it
    // gets kObjetoUsuario in the table of budget codes, so the method uncovers the later refusal
    // instead of letting the row pass.
    db::Query& c = nova(kRateio, 4101, 4);
    EXPECT_EQ(verifica(c, kRateio, contexto(false, "KORVA", true)), (Recusa{kEmpenhoObjeto, Caixa::Aviso}));
}

TEST_F(CustoTitulo, AnAccountWithoutACostCentreTakesTheObjectAwayForGood) {
    db::Query& q = nova(kRateio, 4103, 2);
    // A pass can still change the row: the check returns no refusal and sets the object 2 to null.
    // Callers have to read the object after the check, not before.
    EXPECT_EQ(verifica(q, kRateio, contexto(true)), std::nullopt);
    EXPECT_TRUE(q.fieldByName("CODIGO_OBJETO_CUSTO").isNull());
    // the nota's lock refuses the new row afterwards: the object stays cleared
    db::Query& n = nova(kNota, 4103, 2);
    EXPECT_EQ(verifica(n, kNota, contexto(true)), (Recusa{kMensagemTravaNota, Caixa::Erro}));
    EXPECT_TRUE(n.fieldByName("CODIGO_OBJETO_CUSTO").isNull());
    // with budget codes the object is the row's own
    db::Query& o = nova(kRateio, 4101, 2);
    // The code is 4101 here because 4103 is linked to no object, and with budget codes that alone
    // gets it refused.
    EXPECT_EQ(verifica(o, kRateio, contexto(false)), std::nullopt);
    EXPECT_EQ(o.fieldByName("CODIGO_OBJETO_CUSTO").asInteger(), 2);
}

TEST_F(CustoTitulo, TheBudgetCodesMinimumDueDays) {
    // The current company and the company in the context are set separately, and both have to be
    // the title's company 3.
    host.setCompany(3);
    // Code 4101 asks for more than 20 days and the title has 12, so it is refused with the code's
    // limit in the text.
    db::Query& curto = nova(kPrazo, 4101, 2);
    EXPECT_EQ(verifica(curto, kPrazo, contexto(false, "KORVA", false, 3)),
              (Recusa{"O prazo de vencimento deve ser maior que 20 dias!", Caixa::Informacao}));
    // the company's own 5 days are less than the title's 12
    db::Query& longo = nova(kPrazo, 4102, 3);
    EXPECT_EQ(verifica(longo, kPrazo, contexto(false, "KORVA", false, 3)), std::nullopt);
    // a due date released for the user passes
    host.insert("KORVA_FIN.LIBERACAO_VENCIMENTO_PAGAR", {{"CODIGO_EMPRESA", 3},
                                                         {"CODIGO_FORNECEDOR", 7002},
                                                         {"NUMERO_TITULO", "DET-PRAZO"},
                                                         {"USUARIO_LIBERADO", "KORVA"},
                                                         {"DATA_VENCIMENTO", titulo(kPrazo).dataVencimento}});
    // Code, object and title are those of the refused row above. The inserted release, which
    // copies the title's own due date, is what lets it pass.
    db::Query& liberado = nova(kPrazo, 4101, 2);
    EXPECT_EQ(verifica(liberado, kPrazo, contexto(false, "KORVA", false, 3)), std::nullopt);
}

TEST_F(CustoTitulo, TheHistoryFollowsItsCode) {
    db::Query& q = nova(kRateio, 4101, 1);
    // The check turns the code into the key: 302 is stored as ID_HISTORICO 2.
    q.fieldByName("CODIGO_HISTORICO").setAsInteger(302);
    ASSERT_EQ(verifica(q, kRateio, contexto(true)), std::nullopt);
    EXPECT_EQ(q.fieldByName("ID_HISTORICO").asInteger(), 2);
    // The row still holds key 2 from the check before, so this shows that an unknown code empties
    // the key instead of leaving the old one. It is no reason to refuse the row.
    q.fieldByName("CODIGO_HISTORICO").setAsInteger(999);
    ASSERT_EQ(verifica(q, kRateio, contexto(true)), std::nullopt);
    EXPECT_TRUE(q.fieldByName("ID_HISTORICO").isNull());
}

TEST_F(CustoTitulo, TheNotasDistributionIsChangedAtTheNota) {
    const Recusa trava{kMensagemTravaNota, Caixa::Erro};
    for (bool unificado : {true, false}) {
        SCOPED_TRACE(unificado);
        EXPECT_EQ(verifica(nova(kNota, 4101, 1), kNota, contexto(unificado)), trava) << "a new row";
        // On an existing row of the nota the value may change, but the object and the budget code
        // may not.
        struct Mudanca {
            const char* coluna;
            std::int64_t valor;
            bool recusada;
        };
        for (Mudanca m : {Mudanca{"VALOR", 1400, false}, Mudanca{"CODIGO_OBJETO_CUSTO", 2, true},
                          Mudanca{"CODIGO_EMPENHO", 4102, true}}) {
            db::Query& q = abre(kNota);
            // Confirms that the row was read again: the case that changes the code to 4102 must
            // not leave its edit behind for the next round.
            ASSERT_EQ(q.fieldByName("CODIGO_EMPENHO").asInteger(), 4101);
            q.edit();
            q.fieldByName(m.coluna).setAsInteger(m.valor);
            // Code 4102 with the row's old object would be refused for the object alone, and
            // has_value could not tell that from the lock. Object 3 goes with 4102, so the lock is
            // what remains to refuse it.
            if (std::string(m.coluna) == "CODIGO_EMPENHO") q.fieldByName("CODIGO_OBJETO_CUSTO").setAsInteger(3);
            EXPECT_EQ(verifica(q, kNota, contexto(unificado)).has_value(), m.recusada) << m.coluna;
        }
    }
    EXPECT_EQ(verificaExclusao(titulo(kNota)), trava);
    EXPECT_EQ(verificaExclusao(titulo(kRateio)), std::nullopt);
    // the nota keeps its costs only from the configured date on
    host.exec("UPDATE KORVA__CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = DATA_SISTEMA_CUSTO_NE + 1");
    // One day is enough to release the title, so the date that the rule compares falls on the
    // configured day itself, and that day still counts as locked.
    EXPECT_EQ(verificaExclusao(titulo(kNota)), std::nullopt);
    // With no date configured the lock is off altogether, for deleting as well as for the new row
    // checked last.
    host.exec("UPDATE KORVA__CONFIG_KORVA SET DATA_SISTEMA_CUSTO_NE = NULL");
    EXPECT_EQ(verificaExclusao(titulo(kNota)), std::nullopt);
    EXPECT_EQ(verifica(nova(kNota, 4101, 1), kNota, contexto(true)), std::nullopt);
}

}  // namespace
