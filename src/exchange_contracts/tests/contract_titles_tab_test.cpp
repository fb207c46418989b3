// The contract detail's tab "Títulos a Pagar" on the demo database: what the tab lists and in
// which order, the ticks, the link by key with its refusals, the unlink, and the new title,
// alteration and delete through the title screens, with the contract saved first and the user's
// rights.
//
// Contract 9301 (ACC "ACC-77", company 1) has its automatic title 93010 and the linked titles
// 93011 ("ACC-77-2", origin D) and 93012 ("NF-5", origin M); 93013, the automatic title of ACC
// contract 9302, also points at 9301. Candidates to link: 93020 (open, D), 93021 (company 3),
// 93022 (written off), 93023 (linked to 9302), 93024 (origin M), 93025 (approved, D).
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "U_ContratoCambio.h"
#include "U_ContratoCambioDetalhe.h"
#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_Titulo_Pagar.h"
#include "contract_fixture.h"
#include "forms/C_PesquisaGlobal5.h"
#include "host_database.h"
#include "platform/db/dataset.h"
#include "platform/text/format.h"
#include "platform/ui/testing/scripted.h"
#include "titulos_contrato.h"

namespace {

using testsupport::date;

namespace titulos = exchange_contracts::titulos;

// Each test starts from freshly seeded contracts and titles with the contract list open. A test
// body is mostly a script handed to naTela, which runs it while the contract detail is showing;
// scripts that reach the title screen queue a second one with noTitulo first. What the user would
// see is read through tab() and caixas(), what is stored through gravado() and vinculados().
class ContractTitlesTab : public exchange_contracts::fixture::ContractFixture {
protected:
    ContractTitlesTab() : ContractFixture(testsupport::HostOptions{true}) {}

    // The rows go in before the list is opened because naTela looks a contract up in that list's
    // dataset and no helper here refreshes it. The wide date range keeps the copied contracts
    // inside the filter whatever date demo contract 5 carries.
    void SetUp() override {
        host_.setCompany(1);
        seed();
        abreContratos({.empresa = 1, .de = date(2000, 1, 1), .ate = date(2100, 12, 31), .relogio = std::nullopt});
    }

    // The global pointer is cleared after the base teardown, so that a title list opened by one
    // test is not taken for a live one by the next.
    void TearDown() override {
        ContractFixture::TearDown();
        F_Titulo_Pagar = nullptr;
    }

    // Stores one payable title due today. The value comes from the last two digits of the key, so
    // rows can be told apart: 93010 gives 110.00 and 93020 gives 120.00. An empty `contrato`
    // leaves the title linked nowhere, and `baixado` fills the write-off date, which is otherwise
    // null.
    void titulo(std::int64_t chave, const char* numero, const char* origem, int empresa, text::Variant contrato,
                const char* situacao = "N", bool baixado = false) {
        const text::DateTime hoje = text::today();
        host_.insert("KORVA_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", chave},
                                                {"CODIGO_FORNECEDOR", fornecedor_},
                                                {"DATA_EMISSAO", hoje},
                                                {"DATA_VENCIMENTO_ORIGINAL", hoje},
                                                {"DATA_VENCIMENTO", hoje},
                                                {"VALOR", 100.0 + static_cast<double>(chave % 100)},
                                                {"NUMERO_TITULO", numero},
                                                {"SEQUENCIAL_ESPECIE_TITULO", 2},
                                                {"ORIGEM", origem},
                                                {"CODIGO_EMPRESA", empresa},
                                                {"CODIGO_EMPRESA_LOCAL", empresa},
                                                {"CODIGO_INDICE", real_},
                                                {"USUARIO_CRIACAO", "KORVA"},
                                                {"CODIGO_USUARIO", 1},
                                                {"MODALIDADE_PAGAMENTO", "00"},
                                                {"ID_CONTRATO_CAMBIO", contrato},
                                                {"SITUACAO_APROVACAO", situacao},
                                                {"DATA_CRIACAO", hoje},
                                                {"DATA_BAIXA", baixado ? text::Variant(hoje) : text::Variant()}});
    }
    // A contract copied from demo contract 5 (ACC, company 1), numbered and keyed anew.
    void contrato(int id, const char* numero, const char* operacao, text::Variant automatico) {
        // Copying an existing row gives the new contract a bank, account and dates that already
        // fit the demo data. The automatic title's key is left out of the column list, so the copy
        // does not inherit that of contract 5. Raw SQL spells the table with a double underscore,
        // while host_.insert takes schema and table with a dot.
        host_.exec(
            "INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, NUMERO_CONTRATO, "
            "OPERACAO, CODIGO_BANCO, MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO, DATA_VALIDADE, "
            "SEQUENCIAL_CONTA_CORRENTE, CODIGO_CONTA_CONTABIL, CODIGO_HISTORICO, DATA_CREDITO) "
            "SELECT " +
            std::to_string(id) + ", CODIGO_EMPRESA, '" + numero + "', '" + operacao +
            "', CODIGO_BANCO, MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO, DATA_VALIDADE, "
            "SEQUENCIAL_CONTA_CORRENTE, CODIGO_CONTA_CONTABIL, CODIGO_HISTORICO, DATA_CREDITO "
            "FROM KORVA_FIN__CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = 5");
        // An empty variant leaves the contract without an automatic title. The seed passes it
        // empty and sets the keys later, once the titles exist.
        if (!automatico.isNull())
            host_.exec("UPDATE KORVA_FIN__CONTRATO_CAMBIO SET SEQUENCIAL_TITULO_PAGAR = " + automatico.toString() +
                       " WHERE ID_CONTRATO_CAMBIO = " + std::to_string(id));
    }

    // The order matters: titulo() writes real_ and fornecedor_ into each row, so both are read
    // first, and the contracts get their automatic titles last, after both sides have been
    // inserted.
    void seed() {
        real_ = host_.value("SELECT MOEDA_NACIONAL FROM KORVA__CONFIG_KORVA").toInt();
        // The supplier that shares its entity with the current account of contract 5. The seeded
        // contracts are copies of that one and keep its account, so a new title made from them is
        // expected to propose this same supplier; MIN settles the choice when several match.
        fornecedor_ = host_
                          .value(
                              "SELECT MIN(F.CODIGO_FORNECEDOR) FROM KORVA_MAT__FORNECEDOR F JOIN "
                              "KORVA_FIN__CONTA_CORRENTE CC ON CC.ID_ENTIDADE = F.ID_ENTIDADE JOIN "
                              "KORVA_FIN__CONTRATO_CAMBIO C ON C.SEQUENCIAL_CONTA_CORRENTE = "
                              "CC.SEQUENCIAL_CONTA_CORRENTE WHERE C.ID_CONTRATO_CAMBIO = 5")
                          .toInt();
        contrato(9301, "ACC-77", "C", {});
        contrato(9302, "ACC-78", "C", {});
        contrato(9303, "PR-1", "P", {});
        contrato(9309, "ACC-99", "C", {});  // no titles at all
        // Four titles point at contract 9301 but the tab lists three of them: 93013 belongs to
        // 9302 as its automatic title. That is why vinculados(9301) returns one key more than
        // numeros() shows.
        titulo(93010, "ACC-77", "T", 1, 9301);
        titulo(93011, "ACC-77-2", "D", 1, 9301);
        titulo(93012, "NF-5", "M", 1, 9301);
        titulo(93013, "ACC-78", "T", 1, 9301);
        titulo(93030, "PR-1", "T", 1, 9303);
        // The key times ten gives 93010 for 9301 and 93030 for 9303. Contract 9302 needs its own
        // statement, because 93020 is one of the candidates to link and its automatic title is
        // 93013.
        host_.exec(
            "UPDATE KORVA_FIN__CONTRATO_CAMBIO SET SEQUENCIAL_TITULO_PAGAR = ID_CONTRATO_CAMBIO * 10 "
            "WHERE ID_CONTRATO_CAMBIO IN (9301, 9303);"
            "UPDATE KORVA_FIN__CONTRATO_CAMBIO SET SEQUENCIAL_TITULO_PAGAR = 93013 WHERE ID_CONTRATO_CAMBIO = 9302;");
        // 93020 is the plain case that may be linked; the rows after it change one property each:
        // company, write-off, link, origin, approval "A" and approval "R". A test that sees one of
        // them treated differently therefore knows which property decided it.
        titulo(93020, "CAND-0", "D", 1, {});
        titulo(93021, "CAND-1", "D", 3, {});
        titulo(93022, "CAND-2", "D", 1, {}, "N", true);
        titulo(93023, "CAND-3", "D", 1, 9302);
        titulo(93024, "CAND-4", "M", 1, {});
        titulo(93025, "CAND-5", "D", 1, {}, "A");
        titulo(93026, "CAND-6", "D", 1, {}, "R");
    }

    // The detail screen edits this same dataset of the list, so its state tells whether the
    // contract is in edit, and cancelling it drops the screen's unsaved changes.
    db::Query& mt() { return lista_->MainTable; }
    db::Query& tab() { return detalhe_->Q_TitulosPagarDesagio; }
    // Reads by row index instead of moving through the dataset, so the current row a test has set
    // stays where it is.
    std::vector<std::string> numeros() {
        std::vector<std::string> out;
        for (int r = 0; r < tab().rowCount(); ++r)
            out.push_back(tab().fieldByName("NUMERO_TITULO").valueAt(r).toString());
        return out;
    }
    text::Variant gravado(const std::string& sql) { return host_.value(sql); }
    // The keys of the titles stored with this contract, ascending and parted by spaces. It asks
    // the table and not the tab, so it shows what was written even while the contract is still in
    // edit, and includes titles that the tab leaves out.
    std::string vinculados(int contrato) {
        return host_
            .value(
                "SELECT GROUP_CONCAT(SEQUENCIAL_TITULO_PAGAR, ' ') FROM (SELECT SEQUENCIAL_TITULO_PAGAR FROM "
                "KORVA_FIN__TITULO_PAGAR WHERE ID_CONTRATO_CAMBIO = ? ORDER BY 1)",
                {contrato})
            .toString();
    }
    // The columns hold denials, so 1 takes a right away and 0 gives it: direitos(0, 1, 0) leaves
    // inserting and deleting open and forbids altering. The tests call it before the screen opens.
    void direitos(int insere, int altera, int exclui) {
        host_.exec("UPDATE KORVA__USUARIO SET NO_INSERT = " + std::to_string(insere) + ", NO_UPDATE = " +
                   std::to_string(altera) + ", NO_DELETE = " + std::to_string(exclui) + " WHERE USUARIO = 'KORVA'");
    }

    // Runs the script on the detail screen of contract `id` (in edit), its tab "Títulos a Pagar" open.
    void naTela(int id, const std::function<void()>& script) {
        // The script is queued before AlteraRegistro is called, since that call shows the screen
        // modally and comes back once it is closed. Capturing by reference works here for the same
        // reason: the handler runs while this function is still on the stack.
        modal_.then(
            [&](ui::Form&) {
                detalhe_->PageControl1->setActivePage(detalhe_->tsTitulosPagar);
                // The change handler is called by hand, so the test does not depend on
                // setActivePage firing it.
                detalhe_->PageControl1Change(detalhe_->PageControl1);
                script();
                // Whatever the script left unsaved is dropped before leaving, so the exit finds no
                // pending edit. The state is asked first because a contract that is only shown, or
                // one already saved by the script, need not be in edit.
                if (mt().inEditMode()) mt().cancel();
                detalhe_->B_Sair->Click();
                ui::testkit::processEvents();
            },
            "TF_ContratoCambioDetalhe");
        // A failed ASSERT leaves this helper but not the test that called it; the script then does
        // not run, and the test goes on with its later checks.
        ASSERT_TRUE(mt().locate("ID_CONTRATO_CAMBIO", id));
        detalhe_->AlteraRegistro(mt());
    }
    // The next showing of the title detail runs the script, then leaves it without saving.
    void noTitulo(const std::function<void(TF_Titulo_Pagar_Detalhe&)>& script) {
        // The script is captured by value, unlike in naTela: this function returns at once and the
        // handler runs later, when a click opens the title screen. A reference to the argument
        // would by then point at a destroyed temporary.
        modal_.then(
            [script](ui::Form& f) {
                auto& d = static_cast<TF_Titulo_Pagar_Detalhe&>(f);
                script(d);
                // The script may have closed the screen itself; if not, the insert or edit is
                // cancelled before Close, so that nothing is stored and no pending change stands
                // in the way.
                if (!d.modalFinished()) {
                    if (d.MainTable && d.MainTable->inEditMode()) d.MainTable->cancel();
                    d.Close();
                    ui::testkit::processEvents();
                }
            },
            "TF_Titulo_Pagar_Detalhe");
    }
    // The texts of the message boxes in the order shown, counted since the last boxes_.clear(). A
    // test that reads them after an earlier box must clear first or expect both.
    std::vector<std::string> caixas() const {
        std::vector<std::string> out;
        for (const auto& m : boxes_.shown()) out.push_back(m.text.toStdString());
        return out;
    }
    // Setting the text moves no focus, so the exit handler is called directly, as if the user had
    // left the field. The add button's state is checked after this step.
    void digitaChave(const QString& texto) {
        detalhe_->edtTitulosPagarDesagio->setText(texto);
        detalhe_->edtTitulosPagarDesagioExit(detalhe_->edtTitulosPagarDesagio);
    }

    int real_ = 0;
    int fornecedor_ = 0;
};

// The automatic title first and in navy, then the linked titles by number; another contract's
// automatic title and a spot contract's title are not the contract's automatic title.
TEST_F(ContractTitlesTab, ListsTheAutomaticTitleFirstThenTheLinkedOnes) {
    naTela(9301, [&] {
        EXPECT_EQ(numeros(), (std::vector<std::string>{"ACC-77", "ACC-77-2", "NF-5"}));
        EXPECT_EQ(tab().fieldByName("AUTOMATICO").valueAt(0).toInt64(), 1);
        EXPECT_EQ(tab().fieldByName("AUTOMATICO").valueAt(1).toInt64(), 0);
        EXPECT_EQ(tab().fieldByName("CODIGO_ESPECIE").valueAt(0).toString(), "TIT");
        EXPECT_EQ(tab().fieldByName("SITUACAO").valueAt(1).toString(), "Pendente");
        // 100 plus the last two digits of key 93010, shown with a decimal comma. The current row
        // is the automatic title's, as the script has not moved it.
        EXPECT_EQ(tab().fieldByName("VALOR").text(), "110,00");
        ui::DatasetModel& m = detalhe_->view_TitulosPagarDesagio->datasetModel();
        const QColor navy(0, 0, 128);
        // Column 0 holds the tick box, so the colour is asked from column 1 on. The check on row 1
        // below makes sure navy marks the automatic title and is not simply the colour of the
        // whole grid.
        for (int c = 1; c < 12; ++c)
            EXPECT_EQ(m.index(0, c).data(Qt::ForegroundRole).value<QBrush>().color(), navy) << c;
        EXPECT_NE(m.index(1, 3).data(Qt::ForegroundRole).value<QBrush>().color(), navy);
        for (ui::Control* b : std::initializer_list<ui::Control*>{detalhe_->btnTitulosPagarDesagioExcluirTitulo,
                                                                  detalhe_->btnTitulosPagarDesagioAlterar,
                                                                  detalhe_->btnTitulosPagarDesagioExcluir})
            EXPECT_TRUE(b->Enabled());
        // No key has been typed yet, so there is nothing to add, although the buttons that act on
        // listed titles are enabled.
        EXPECT_FALSE(detalhe_->btnTitulosPagarDesagioAdicionarTitulo->Enabled());
    });
    // Contract 9303 stores 93030 as its automatic title, yet its operation is "P": the title is
    // listed, but with AUTOMATICO 0, so it is treated like a linked one.
    naTela(9303, [&] { EXPECT_EQ(numeros(), (std::vector<std::string>{"PR-1"})); });
    naTela(9303, [&] { EXPECT_EQ(tab().fieldByName("AUTOMATICO").asInteger(), 0); });
    // With no titles the buttons that need a row are disabled. Contract 9309 exists for this case
    // alone.
    naTela(9309, [&] {
        EXPECT_TRUE(tab().isEmpty());
        for (ui::Control* b : std::initializer_list<ui::Control*>{detalhe_->btnTitulosPagarDesagioExcluirTitulo,
                                                                  detalhe_->btnTitulosPagarDesagioAlterar,
                                                                  detalhe_->btnTitulosPagarDesagioExcluir})
            EXPECT_FALSE(b->Enabled());
    });
    EXPECT_TRUE(errors_.errors().empty());
}

// An automatic title cannot be ticked; the selection buttons leave it alone and keep the row.
TEST_F(ContractTitlesTab, TicksSkipTheAutomaticTitle) {
    naTela(9301, [&] {
        ui::DatasetModel& m = detalhe_->view_TitulosPagarDesagio->datasetModel();
        // Answers are queued before the action that brings up the box, together with the text the
        // box is expected to carry.
        boxes_.answer(ui::mrOk, titulos::kAutomaticoNaoSelecionavel);
        // The model reports the change as accepted even though the tick is refused, so the return
        // value proves nothing; the field checked next shows that the row stayed unticked.
        EXPECT_TRUE(m.setData(m.index(0, 0), Qt::Checked, Qt::CheckStateRole));
        EXPECT_EQ(tab().fieldByName("SELECAO").valueAt(0).toInt64(), 0);
        EXPECT_EQ(caixas(), (std::vector<std::string>{titulos::kAutomaticoNaoSelecionavel}));
        EXPECT_TRUE(m.setData(m.index(2, 0), Qt::Checked, Qt::CheckStateRole));
        // One digit for each row from top to bottom: "001" means that the third row, NF-5, is the
        // ticked one.
        auto ticks = [&] {
            std::string s;
            for (int r = 0; r < tab().rowCount(); ++r) s += tab().fieldByName("SELECAO").valueAt(r).toString();
            return s;
        };
        EXPECT_EQ(ticks(), "001");
        // Row 1 is made current so that the check at the end can tell whether the three selection
        // buttons give the row back after going through the dataset.
        tab().setCurrentRow(1);
        detalhe_->b_InverterSelecao->Click();
        // Inverting "001" would give "110" if every row took part; the automatic title in row 0
        // stays at 0, which leaves "010".
        EXPECT_EQ(ticks(), "010");
        detalhe_->b_SelecionarTodos->Click();
        EXPECT_EQ(ticks(), "011");
        EXPECT_EQ(titulos::ContaTitulosSelecionados(tab()), 2);
        detalhe_->b_DesmarcarTodos->Click();
        EXPECT_EQ(ticks(), "000");
        EXPECT_EQ(tab().currentRow(), 1);
    });
    // Nothing of the ticks is written anywhere.
    EXPECT_EQ(vinculados(9301), "93010 93011 93012 93013");
}

// The ticked automatic titles as the unlink lists them, on rows that a tab cannot make.
TEST(ContractTitlesRows, TickedAutomaticTitlesAreListed) {
    // A table built by hand, because the tab refuses to tick an automatic title and could not
    // produce these rows.
    db::MemTable t;
    t.declareField("SELECAO", db::FieldClass::Integer);
    t.declareField("AUTOMATICO", db::FieldClass::Integer);
    t.declareField("CHAVE", db::FieldClass::Integer);
    t.declareField("NUMERO_TITULO", db::FieldClass::String);
    t.open();
    // The rows cover ticked automatic titles (31 and 34), a ticked linked one (32), an automatic
    // one left unticked (33) and a ticked row without a key (0).
    const struct {
        int selecao, automatico, chave;
        const char* numero;
    } linhas[] = {{1, 1, 31, "ACC-9"}, {1, 0, 32, "ACC-9-1"}, {0, 1, 33, "ACE-1"}, {1, 1, 34, "ACE-2"}, {1, 0, 0, "X"}};
    for (const auto& l : linhas) {
        t.append();
        t.fieldByName("SELECAO").setAsInteger(l.selecao);
        t.fieldByName("AUTOMATICO").setAsInteger(l.automatico);
        t.fieldByName("CHAVE").setAsInteger(l.chave);
        t.fieldByName("NUMERO_TITULO").setAsString(l.numero);
        t.post();
    }
    t.setCurrentRow(2);
    // The text starts with the number of the first ticked automatic title and then gives the keys
    // of them all. ACE-2 therefore appears as key 34 without its number, and 33 is missing because
    // it is not ticked.
    EXPECT_EQ(titulos::ListaTitulosAutomaticosSelecionados(t), "ACC-9 - Chave 31, 34");
    // The count takes in the ticked row with key 0, so it is 4 while the list of keys below has 3
    // entries.
    EXPECT_EQ(titulos::ContaTitulosSelecionados(t), 4);
    // The key 0 is never unlinked.
    std::vector<std::int64_t> chaves;
    for (const text::Variant& v : titulos::ChavesSelecionadas(t)) chaves.push_back(v.toInt64());
    EXPECT_EQ(chaves, (std::vector<std::int64_t>{31, 32, 34}));
    EXPECT_EQ(t.currentRow(), 2);
}

// A typed key: each refusal in its order and box, then the link, written at once.
TEST_F(ContractTitlesTab, LinkByTypedKeyRefusesInOrder) {
    naTela(9301, [&] {
        // The first four keys leave the add button disabled. 93024 enables it, since the title
        // exists, is open and is linked nowhere; its origin is refused when the button is clicked,
        // and with an error box instead of a warning.
        const struct {
            const char* chave;
            bool disponivel;
            const char* recusa;
            ui::MsgType tipo;
        } casos[] = {
            {"93021", false, "Título inexistente ou título já foi baixado !", ui::MsgType::Warning},
            {"93022", false, "Título inexistente ou título já foi baixado !", ui::MsgType::Warning},
            {"abc", false, "Título inexistente ou título já foi baixado !", ui::MsgType::Warning},
            {"93023", false, "Título já vinculado ao Contrato de Câmbio 9302 !", ui::MsgType::Warning},
            {"93024", true,
             "Não é permitdo incluir Títulos a Pagar que tenham Origem diferente de \"Outras Despesas\"!",
             ui::MsgType::Error},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.chave);
            // Boxes add up over the loop, so they are cleared for the count below to concern this
            // key alone.
            boxes_.clear();
            digitaChave(c.chave);
            EXPECT_EQ(detalhe_->btnTitulosPagarDesagioAdicionarTitulo->Enabled(), c.disponivel);
            boxes_.answer(ui::mrOk, c.recusa);
            // The click is made even when the button is disabled and still has to bring up the
            // refusal, so the handler is seen to check the key itself and not to rely on the
            // button's state.
            detalhe_->btnTitulosPagarDesagioAdicionarTitulo->Click();
            // Stops the script here if the count is wrong, so that reading the first box below
            // stays within range.
            ASSERT_EQ(boxes_.shown().size(), 1u);
            EXPECT_EQ(boxes_.shown()[0].type, c.tipo);
        }
        EXPECT_EQ(vinculados(9301), "93010 93011 93012 93013");
        digitaChave("");
        EXPECT_FALSE(detalhe_->btnTitulosPagarDesagioAdicionarTitulo->Enabled());
        // The blanks around the key do not matter: " 93020 " is taken as 93020.
        digitaChave(" 93020 ");
        EXPECT_TRUE(detalhe_->btnTitulosPagarDesagioAdicionarTitulo->Enabled());
        detalhe_->btnTitulosPagarDesagioAdicionarTitulo->Click();
        // The contract is still open on the screen when the table is read, so the link does not
        // wait for the contract to be saved.
        EXPECT_EQ(vinculados(9301), "93010 93011 93012 93013 93020");
        // The tab is loaded again with the new title as its current row, and the key field is
        // emptied, ready for another.
        EXPECT_EQ(tab().fieldByName("CHAVE").asInteger(), 93020);
        EXPECT_TRUE(detalhe_->edtTitulosPagarDesagio->text().isEmpty());
        EXPECT_FALSE(detalhe_->btnTitulosPagarDesagioAdicionarTitulo->Enabled());
    });
}

// The search offers the company's open titles of origin D, approved or pending, linked nowhere.
TEST_F(ContractTitlesTab, SearchOffersOnlyTitlesThatMayBeLinked) {
    naTela(9301, [&] {
        std::vector<std::int64_t> oferecidos;
        modal_.then(
            [&](ui::Form&) {
                auto& q = F_PesquisaGlobal5->Query;
                // The demo data may hold titles of its own that qualify; keeping the keys above
                // 93000 limits the comparison to the seeded ones.
                for (q.first(); !q.eof(); q.next())
                    if (q.fieldByName("Chave").asInteger() > 93000)
                        oferecidos.push_back(q.fieldByName("Chave").asInteger());
                ASSERT_TRUE(q.locate("Chave", 93025));
                F_PesquisaGlobal5->B_OK->Click();
            },
            "TF_PesquisaGlobal5");
        detalhe_->btnPesqTitulosPagarDesagio->Click();
        // Left out are 93021 for its company, 93022 as written off, 93023 as linked to 9302, 93024
        // for its origin and 93026 for its approval state "R". "N" and "A" both pass.
        EXPECT_EQ(oferecidos, (std::vector<std::int64_t>{93020, 93025}));
        EXPECT_EQ(detalhe_->edtTitulosPagarDesagio->text(), "93025");
        EXPECT_TRUE(detalhe_->btnTitulosPagarDesagioAdicionarTitulo->Enabled());
        // A search left without a choice takes the key away.
        modal_.then([](ui::Form&) { F_PesquisaGlobal5->B_Cancela->Click(); }, "TF_PesquisaGlobal5");
        detalhe_->btnPesqTitulosPagarDesagio->Click();
        // The key 93025 from the first search was still in the field, so an empty text shows that
        // the cancelled search removed it.
        EXPECT_TRUE(detalhe_->edtTitulosPagarDesagio->text().isEmpty());
        EXPECT_FALSE(detalhe_->btnTitulosPagarDesagioAdicionarTitulo->Enabled());
    });
}

// The unlink: nothing ticked, an automatic title ticked, then one and two titles.
TEST_F(ContractTitlesTab, UnlinkAsksInSingularOrPluralAndWritesAtOnce) {
    // A third linked title, so that after the first unlink two remain and the plural question can
    // be reached.
    host_.exec("UPDATE KORVA_FIN__TITULO_PAGAR SET ID_CONTRATO_CAMBIO = 9301 WHERE SEQUENCIAL_TITULO_PAGAR = 93020");
    naTela(9301, [&] {
        ui::DatasetModel& m = detalhe_->view_TitulosPagarDesagio->datasetModel();
        boxes_.answer(ui::mrOk, titulos::kNenhumSelecionado);
        detalhe_->btnTitulosPagarDesagioExcluirTitulo->Click();
        EXPECT_EQ(caixas(), (std::vector<std::string>{titulos::kNenhumSelecionado}));

        // rows: ACC-77 (automatic), ACC-77-2, CAND-0, NF-5
        ASSERT_EQ(numeros(), (std::vector<std::string>{"ACC-77", "ACC-77-2", "CAND-0", "NF-5"}));
        m.setData(m.index(1, 0), Qt::Checked, Qt::CheckStateRole);
        boxes_.clear();
        // Answering No writes nothing and keeps the tick: the next click asks again about the same
        // title without its being ticked anew.
        boxes_.answer(ui::mrNo, "Confirma exclusão do titulo selecionado do Contrato de Câmbio?");
        detalhe_->btnTitulosPagarDesagioExcluirTitulo->Click();
        EXPECT_EQ(vinculados(9301), "93010 93011 93012 93013 93020");

        boxes_.answer(ui::mrYes, "Confirma exclusão do titulo selecionado do Contrato de Câmbio?");
        detalhe_->btnTitulosPagarDesagioExcluirTitulo->Click();
        EXPECT_EQ(vinculados(9301), "93010 93012 93013 93020");
        EXPECT_EQ(numeros(), (std::vector<std::string>{"ACC-77", "CAND-0", "NF-5"}));

        // Three rows are listed, but the automatic title is skipped, so two are ticked and the
        // question comes in the plural.
        detalhe_->b_SelecionarTodos->Click();
        boxes_.answer(ui::mrYes, "Confirma exclusão dos titulos selecionados do Contrato de Câmbio?");
        detalhe_->btnTitulosPagarDesagioExcluirTitulo->Click();
        // 93010 remains because it could not be ticked, and 93013 because the tab does not list
        // it.
        EXPECT_EQ(vinculados(9301), "93010 93013");
        EXPECT_EQ(numeros(), (std::vector<std::string>{"ACC-77"}));
    });
    EXPECT_TRUE(errors_.errors().empty());
}

// A contract shown to a user denied update takes no link and loses none.
TEST_F(ContractTitlesTab, ContractShownOnlyLinksAndUnlinksNothing) {
    direitos(0, 1, 0);
    naTela(9301, [&] {
        ui::DatasetModel& m = detalhe_->view_TitulosPagarDesagio->datasetModel();
        // 93020 is a key that links without trouble for a user with the right, so the denied
        // update is what holds it back here.
        digitaChave("93020");
        detalhe_->btnTitulosPagarDesagioAdicionarTitulo->Click();
        m.setData(m.index(1, 0), Qt::Checked, Qt::CheckStateRole);
        detalhe_->btnTitulosPagarDesagioExcluirTitulo->Click();
        // Neither click brings up a refusal or a question; both end silently.
        EXPECT_TRUE(boxes_.shown().empty());
    });
    EXPECT_EQ(vinculados(9301), "93010 93011 93012 93013");
}

// A new title: the contract saved first and back in edit, the row's values, the detail's controls;
// cancelled, nothing is left.
TEST_F(ContractTitlesTab, NewTitleForTheContract) {
    naTela(9301, [&] {
        // A change not yet saved. Finding it in the table from inside the title screen proves that
        // the contract was stored before that screen opened.
        mt().fieldByName("OBSERVACAO").setAsString("antes do título");
        // Set inside the handler, because its checks would otherwise be skipped unnoticed if the
        // title screen did not open.
        bool mostrou = false;
        noTitulo([&](TF_Titulo_Pagar_Detalhe& d) {
            mostrou = true;
            // The contract was saved before the title screen came.
            EXPECT_EQ(
                gravado("SELECT OBSERVACAO FROM KORVA_FIN__CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = 9301").toString(),
                "antes do título");
            db::Query& t = *d.MainTable;
            EXPECT_EQ(t.state(), db::DatasetState::Insert);
            // The contract already has ACC-77 and ACC-77-2, so the proposed number carries the
            // suffix 3.
            EXPECT_EQ(t.fieldByName("NUMERO_TITULO").asString(), "ACC-77-3");
            EXPECT_EQ(t.fieldByName("ORIGEM").asString(), "T");
            EXPECT_EQ(t.fieldByName("ID_CONTRATO_CAMBIO").asInteger(), 9301);
            EXPECT_EQ(t.fieldByName("CONTRATO_CAMBIO").asInteger(), 1);
            EXPECT_EQ(t.fieldByName("CODIGO_EMPRESA").asInteger(), 1);
            EXPECT_EQ(t.fieldByName("CODIGO_EMPRESA_LOCAL").asInteger(), 1);
            EXPECT_EQ(t.fieldByName("RAZAO_SOCIAL_EMPRESA").asString(),
                      gravado("SELECT RAZAO_SOCIAL FROM KORVA_FIS__EMPRESA WHERE CODIGO_EMPRESA = 1").toString());
            EXPECT_EQ(t.fieldByName("CODIGO_ESPECIE").asString(), "TIT");
            EXPECT_EQ(t.fieldByName("SEQUENCIAL_ESPECIE_TITULO").asInteger(), 2);
            EXPECT_EQ(t.fieldByName("DESCRICAO_ESPECIE_TITULO").asString(), "Título");
            // Found through the contract's current account, by the same relation the seed uses to
            // read fornecedor_.
            EXPECT_EQ(t.fieldByName("CODIGO_FORNECEDOR").asInteger(), fornecedor_);
            EXPECT_FALSE(t.fieldByName("RAZAO_SOCIAL_FORNECEDOR").isNull());
            EXPECT_EQ(t.fieldByName("VALOR").asFloat(), 0);
            EXPECT_TRUE(d.AtivaOuDesativa);
            EXPECT_FALSE(d.b_parcela->isVisible());
            EXPECT_FALSE(d.Novo1->Enabled());
        });
        detalhe_->btnTitulosPagarDesagioAdicionar->Click();
        EXPECT_TRUE(mostrou);
        // Saving would leave the contract out of edit; it has to be in edit again so that the user
        // can go on with it after the title screen closes.
        EXPECT_EQ(mt().state(), db::DatasetState::Edit);
        // Cancelled: no title, the tab as before, the hidden list gone.
        EXPECT_EQ(vinculados(9301), "93010 93011 93012 93013");
        EXPECT_EQ(numeros(), (std::vector<std::string>{"ACC-77", "ACC-77-2", "NF-5"}));
        // The title list serves as a hidden child of the detail while the title is open, and must
        // not outlive it.
        EXPECT_EQ(detalhe_->findChild<QObject*>("F_Titulo_Pagar"), nullptr);
    });
    EXPECT_TRUE(errors_.errors().empty());
}

// Without the species "TIT", or denied insert, no title screen opens.
TEST_F(ContractTitlesTab, NewTitleNeedsTheSpeciesAndTheInsertRight) {
    // Takes from the user the species with id 2, the one that a new title is given.
    host_.exec("DELETE FROM KORVA_FIN__ESPECIE_TITULO_USUARIO WHERE USUARIO = 'KORVA' AND ID_ESPECIE_TITULO = 2");
    naTela(9301, [&] {
        boxes_.answer(ui::mrOk, titulos::kEspecieNaoPermitida);
        detalhe_->btnTitulosPagarDesagioAdicionar->Click();
        EXPECT_EQ(caixas(), (std::vector<std::string>{titulos::kEspecieNaoPermitida}));
    });
    // The species is given back so that the missing insert right is the one thing left to stop the
    // second attempt.
    host_.exec("INSERT INTO KORVA_FIN__ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (2, 'KORVA')");
    direitos(1, 0, 0);
    const int mostrados = modal_.shownCount();
    naTela(9301, [&] { detalhe_->btnTitulosPagarDesagioAdicionar->Click(); });
    // naTela itself shows the contract detail, which accounts for the one; a title screen would
    // have made it two.
    EXPECT_EQ(modal_.shownCount(), mostrados + 1);  // only the contract
    EXPECT_EQ(vinculados(9301), "93010 93011 93012 93013");
}

// The alteration: a linked title editable, the automatic one (and any for a user denied
// update) only shown; a title the user may not see stops with a box.
TEST_F(ContractTitlesTab, AlterationOpensTheTitleOrShowsIt) {
    // The linked title with the right to update, the automatic title with that same right, and the
    // linked title without it. Only the first may be edited, so either condition alone is enough
    // to make the screen read-only.
    const struct {
        int linha;
        int negaAltera;
        bool editavel;
    } casos[] = {{1, 0, true}, {0, 0, false}, {1, 1, false}};
    for (const auto& c : casos) {
        // Row and denial in one number: the cases show up as 10, 0 and 11 in a failure message.
        SCOPED_TRACE(c.linha * 10 + c.negaAltera);
        direitos(0, c.negaAltera, 0);
        naTela(9301, [&] {
            tab().setCurrentRow(c.linha);
            // Read before the screen opens, to check both that the right title is shown and that
            // the tab is still on it afterwards.
            const std::int64_t chave = tab().fieldByName("CHAVE").asInteger();
            noTitulo([&](TF_Titulo_Pagar_Detalhe& d) {
                EXPECT_EQ(d.MainTable->fieldByName("SEQUENCIAL_TITULO_PAGAR").asInteger(), chave);
                EXPECT_EQ(d.AtivaOuDesativa, c.editavel);
                EXPECT_EQ(d.B_Grava->isVisible(), c.editavel);
                EXPECT_FALSE(d.Grava1->isVisible());
            });
            detalhe_->btnTitulosPagarDesagioAlterarClick(nullptr);
            EXPECT_EQ(tab().fieldByName("CHAVE").asInteger(), chave);
        });
    }
    // The update right is restored, so the refusal that follows comes from who created the title
    // and not from the right.
    direitos(0, 0, 0);
    // Created by another user for a user who sees only the titles the user created.
    host_.exec(
        "UPDATE KORVA_RH__FUNCIONARIO SET VISUALIZAR_TITULO_PAGAR = 0 WHERE USERNAME = 'KORVA';"
        "UPDATE KORVA_FIN__TITULO_PAGAR SET USUARIO_CRIACAO = 'CONSULTA' WHERE SEQUENCIAL_TITULO_PAGAR = 93011");
    naTela(9301, [&] {
        tab().setCurrentRow(1);
        boxes_.answer(ui::mrOk, titulos::kTituloNaoPermitido);
        const int mostrados = modal_.shownCount();
        detalhe_->btnTitulosPagarDesagioAlterarClick(nullptr);
        // The box comes in place of the title screen: the number of screens shown does not change.
        EXPECT_EQ(modal_.shownCount(), mostrados);
        EXPECT_EQ(caixas(), (std::vector<std::string>{titulos::kTituloNaoPermitido}));
    });
}

// The delete goes through the title's dataset: the automatic title refused, an approved title
// refused by the title's own check, another deleted after the question; denied, nothing.
TEST_F(ContractTitlesTab, DeleteThroughTheTitleDataset) {
    // Approval here takes the setting and a row of type "A" for 93012; the title's own
    // SITUACAO_APROVACAO stays "N" as seeded.
    host_.exec(
        "UPDATE KORVA__CONFIG_KORVA SET APROVACAO_PAGAMENTO = 1;"
        "INSERT INTO KORVA_FIN__TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO, SEQUENCIAL_TITULO_PAGAR, TIPO, "
        "USUARIO) VALUES (99301, 93012, 'A', 'KORVA')");
    // Asks the table by key, so a row that has merely vanished from the tab does not count as
    // deleted.
    const auto existe = [&](int chave) {
        return gravado("SELECT COUNT(*) FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = " +
                       std::to_string(chave))
                   .toInt() == 1;
    };
    naTela(9301, [&] {
        tab().setCurrentRow(0);
        // A single answer is queued: the automatic title is refused before the question whether to
        // delete is asked.
        boxes_.answer(ui::mrOk, titulos::kAutomaticoNaoExcluivel);
        detalhe_->btnTitulosPagarDesagioExcluir->Click();
        EXPECT_TRUE(existe(93010));

        tab().setCurrentRow(2);  // NF-5, approved
        // Two answers in the order of the boxes: the question comes first, and the refusal for the
        // approved title follows the Yes.
        boxes_.answer(ui::mrYes, "Deseja excluir registro?");
        boxes_.answer(ui::mrOk, "Atenção! Não é permitido excluir um título já aprovado!");
        detalhe_->btnTitulosPagarDesagioExcluir->Click();
        EXPECT_TRUE(existe(93012));

        tab().setCurrentRow(1);
        boxes_.answer(ui::mrNo, "Deseja excluir registro?");
        detalhe_->btnTitulosPagarDesagioExcluir->Click();
        EXPECT_TRUE(existe(93011));
        boxes_.answer(ui::mrYes, "Deseja excluir registro?");
        detalhe_->btnTitulosPagarDesagioExcluir->Click();
        EXPECT_FALSE(existe(93011));
        EXPECT_EQ(numeros(), (std::vector<std::string>{"ACC-77", "NF-5"}));
    });
    direitos(0, 0, 1);
    naTela(9301, [&] {
        // ACC-77-2 was deleted above, so row 1 is now NF-5, key 93012.
        tab().setCurrentRow(1);
        // The boxes of the first visit are still recorded; without clearing them the check for
        // none would fail. With the right denied, not even the question is asked.
        boxes_.clear();
        detalhe_->btnTitulosPagarDesagioExcluir->Click();
        EXPECT_TRUE(boxes_.shown().empty());
        EXPECT_TRUE(existe(93012));
    });
    EXPECT_TRUE(errors_.errors().empty());
}

}  // namespace
