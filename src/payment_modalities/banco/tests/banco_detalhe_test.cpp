// The bank detail on the demo database: the lock of code and name by boleto homologations, the
// code exit, the ISPB and lower-case fields, the page kept between showings, the financial
// products (the search, writes at once, a failed write leaving nothing), the statement mappings
// (the history kinds, the empty text, a cleared code, a new row), the cheque-layout dialogs, and
// a view-only user whose every button (the barcode types' included) leaves the database as it was.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "U_Datamodule_Library.h"
#include "forms/C_PesquisaGlobal5.h"
#include "host_database.h"
#include "payment_modalities/banco/U_Banco.h"
#include "payment_modalities/banco/U_Banco_Detalhe.h"
#include "payment_modalities/banco/U_Banco_Detalhe_Extrato_Bancario.h"
#include "payment_modalities/banco/banco_cheque.h"
#include "payment_modalities/banco/banco_dados.h"
#include "platform/ui/testing/scripted.h"

namespace {

using text::Variant;
using ui::testkit::ErrorRecorder;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;

// Replaces a field's whole text through key events, so the field's own key handling runs as for a
// user. Ctrl+A selects the old text and the first key typed replaces it. An empty text needs
// Backspace, because typing nothing would leave the selection in place.
void redigita(QWidget* w, const char* texto) {
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    if (*texto) QTest::keyClicks(w, texto);
    else QTest::keyClick(w, Qt::Key_Backspace);
}

// Gives each case its own database, scripted message boxes, scripted modal screens and data
// module, and creates the bank register when first needed. A case queues what to do in a modal
// screen before it clicks the button that opens it, then checks the database through host. altera
// and novo wrap that order and always try to leave the detail closed.
class BancoDetalhe : public ::testing::Test {
protected:
    void SetUp() override {
        ui::testkit::ensureApp();
        boxes = std::make_unique<ScriptedMessages>();
        modal = std::make_unique<ScriptedModal>();
        module_ = std::make_unique<TDataModule_Library>();
        DataModule_Library = module_.get();
        // The module works on the host's own connection, so host.value and conta ask the same
        // database the screens write to.
        module_->Database1.adopt(&host.connection());
    }
    void TearDown() override {
        // The register goes first, while the data module and the connection its queries use still
        // exist.
        if (lista) ui::destroy(lista);
        F_Banco = nullptr;
        modal.reset();
        module_.reset();
    }
    void criaLista() {
        lista = ui::createWith<TF_Banco>(nullptr, [](TF_Banco* f) { F_Banco = f; });
        // The register is never shown here, so its query is opened by hand for altera to locate a
        // row in it.
        lista->Q_Banco.open();
    }
    TF_Banco_Detalhe& tela() { return *lista->Detalhe; }
    db::Query& q() { return lista->Q_Banco; }
    // Shows the bank for alteration, running `durante`; a screen the case left open goes with its
    // changes discarded.
    void altera(int codigo, const std::function<void(TF_Banco_Detalhe&)>& durante) {
        // The register is created once and kept for the rest of the case, so a second call meets
        // the same detail screen as the first.
        if (!lista) criaLista();
        // A failed ASSERT returns from altera only: the case goes on after the call, without
        // `durante` having run.
        ASSERT_TRUE(q().locate("CODIGO_BANCO", Variant(codigo))) << codigo;
        // Queued before the click, since Click() returns only after the modal screen has closed.
        // For the same reason the lambda may hold `durante` by reference.
        modal->then(
            [&](ui::Form&) {
                durante(tela());
                ui::testkit::processEvents();  // a close asked for by the case happens here
                if (!tela().modalFinished()) {
                    // The edit is cancelled first, because "Sair" with changed data asks whether
                    // to save, and the case has no answer queued for that question.
                    if (q().inEditMode()) q().cancel();
                    tela().B_Sair->Click();
                }
            },
            "TF_Banco_Detalhe");
        lista->B_Altera->Click();
    }
    void novo(const std::function<void(TF_Banco_Detalhe&)>& durante) {
        // The same steps as altera for a new bank: no row is located, and B_Novo opens the screen.
        if (!lista) criaLista();
        modal->then(
            [&](ui::Form&) {
                durante(tela());
                ui::testkit::processEvents();  // a close asked for by the case happens here
                if (!tela().modalFinished()) {
                    if (q().inEditMode()) q().cancel();
                    tela().B_Sair->Click();
                }
            },
            "TF_Banco_Detalhe");
        lista->B_Novo->Click();
    }
    double conta(const std::string& sql) { return host.value(sql).toDouble(); }

    // Declared before the other members and so destroyed after them; module_ uses its connection.
    testsupport::HostDatabase host{testsupport::HostOptions{true}};
    std::unique_ptr<ScriptedMessages> boxes;
    std::unique_ptr<ScriptedModal> modal;
    std::unique_ptr<TDataModule_Library> module_;
    // Null until criaLista runs; TearDown releases it with ui::destroy, as no smart pointer owns
    // it.
    TF_Banco* lista = nullptr;
};

// ------------------------------------------------------------------ the homologation lock

TEST_F(BancoDetalhe, CodeAndNameLockedOnceAnAccountOfTheBankIsHomologated) {
    // 9001: an account homologated. 9002: its account is the correspondent of a homologated one.
    // 9003: none. 9004: its account is the correspondent of an account without homologation.
    host.exec(R"(
        INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (9001, 'B1'), (9002, 'B2'), (9003, 'B3'), (9004, 'B4');
        INSERT INTO KORVA_FIN__AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO) VALUES (9001, 9001), (9002, 9002),
            (9003, 9003), (9004, 9004);
        INSERT INTO KORVA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, CODIGO_EMPRESA,
            SEQUENCIAL_AGENCIA, CODIGO_INDICE, SEQ_CONTA_CORRESPONDENTE)
        VALUES (90011, '1', 1, 9001, 1, NULL), (90012, '2', 1, 9001, 1, 90021), (90021, '3', 1, 9002, 1, NULL),
               (90031, '4', 1, 9003, 1, 90041), (90041, '5', 1, 9004, 1, NULL);
        INSERT INTO KORVA_FIN__HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, SEQUENCIAL_CONTA_CORRENTE)
        VALUES (901, 90011), (902, 90012);
    )");
    // Bank 9002 is locked through row 902: account 90012 is homologated and names 90021, an
    // account of 9002, as its correspondent. Bank 9004 has the same link from 90031, but 90031 has
    // no homologation, so the link alone must not lock.
    const struct {
        int banco;
        bool travado;
    } cases[] = {{9001, true}, {9002, true}, {9003, false}, {9004, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.banco);
        // The rule is checked on its own and again through the screen, so a failure shows which of
        // the two is wrong.
        EXPECT_EQ(banco::BancoComHomologacao(Variant(c.banco)), c.travado);
        altera(c.banco, [&](TF_Banco_Detalhe& d) {
            EXPECT_EQ(d.DBEdit1->ReadOnly(), c.travado);
            EXPECT_EQ(d.DBEdit2->ReadOnly(), c.travado);
            EXPECT_EQ(d.DBEdit1->Color(), c.travado ? ui::clMenu : ui::clWhite);
            EXPECT_EQ(d.DBEdit2->Color(), c.travado ? ui::clMenu : ui::clWhite);
            EXPECT_EQ(d.DBCheckBox1->Enabled(), !c.travado);
        });
    }
    // A new bank right after a locked one is editable.
    novo([](TF_Banco_Detalhe& d) {
        EXPECT_FALSE(d.DBEdit1->ReadOnly());
        EXPECT_FALSE(d.DBEdit2->ReadOnly());
        EXPECT_TRUE(d.DBCheckBox1->Enabled());
        EXPECT_EQ(d.DBEdit1->Color(), ui::clWhite);
        EXPECT_EQ(d.Q_HistConcBanco.recordCount(), 0);  // the lists of a bank with no code
    });
}

// ------------------------------------------------------------------ fields of the header and pages

TEST_F(BancoDetalhe, CodeExitFillsNameAndPageFromTheTypedCode) {
    // 341 is a known bank; 9999 is not, and must empty the name and page of bank 237 instead of
    // leaving them beside a foreign code.
    const struct {
        const char* codigo;
        Variant nome, pagina;
    } cases[] = {{"341", "Itaú Unibanco S.A.", "www.itau.com.br"}, {"9999", Variant(), Variant()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codigo);
        // altera cancels the edit when the case ends, so both codes start from the stored row of
        // 237.
        altera(237, [&](TF_Banco_Detalhe& d) {
            ui::SetFocus(d.DBEdit1);
            redigita(d.DBEdit1, c.codigo);
            // Moving the focus on is what runs the exit of the code field; the typing alone fills
            // nothing in.
            ASSERT_TRUE(d.SelectNext());
            EXPECT_EQ(q().fieldByName("NOME").value(), c.nome);
            EXPECT_EQ(q().fieldByName("HOME_PAGE").value(), c.pagina);
        });
    }
}

// Leaving the code unchanged (Tab round from the last field, or the save with the focus in it)
// keeps the name typed, of a bank altered and of a new one; a changed code still takes its bank's.
TEST_F(BancoDetalhe, CodeLeftUnchangedKeepsTheNameTyped) {
    altera(237, [&](TF_Banco_Detalhe& d) {
        ui::SetFocus(d.DBEdit2);
        redigita(d.DBEdit2, "Bradesco S.A.");
        ui::SetFocus(d.DBEdit1);
        // The code is still 237, so this exit must not replace the name just typed.
        ASSERT_TRUE(d.SelectNext());
        EXPECT_EQ(q().fieldByName("NOME").value(), Variant("Bradesco S.A."));
        ui::SetFocus(d.DBEdit1);
        // A mouse click on the button instead of Click(), so the save starts with the focus in the
        // code field as it does for a user.
        QTest::mouseClick(d.B_Grava, Qt::LeftButton);
        ui::testkit::processEvents();
        // The save has closed the screen, so altera has nothing left to cancel or close.
        EXPECT_TRUE(d.modalFinished());
    });
    EXPECT_EQ(host.value("SELECT NOME FROM KORVA_FIN__BANCO WHERE CODIGO_BANCO = 237"), Variant("Bradesco S.A."));
    // For a new bank, 341 brings its name and the change to 263 clears it again. Once a name is
    // typed for 263, a second exit with the same code must keep it.
    novo([&](TF_Banco_Detalhe& d) {
        ui::SetFocus(d.DBEdit1);
        redigita(d.DBEdit1, "341");
        ASSERT_TRUE(d.SelectNext());
        EXPECT_EQ(q().fieldByName("NOME").value(), Variant("Itaú Unibanco S.A."));
        ui::SetFocus(d.DBEdit1);
        redigita(d.DBEdit1, "263");
        ASSERT_TRUE(d.SelectNext());
        EXPECT_EQ(q().fieldByName("NOME").value(), Variant());
        redigita(d.DBEdit2, "Banco Novo S.A.");
        ui::SetFocus(d.DBEdit1);
        ASSERT_TRUE(d.SelectNext());
        EXPECT_EQ(q().fieldByName("NOME").value(), Variant("Banco Novo S.A."));
    });
}

TEST_F(BancoDetalhe, IspbTakesDigitsOnlyAndTheRemittanceFieldsTheirCase) {
    altera(237, [&](TF_Banco_Detalhe& d) {
        // The page has to be the active one before a field on it can take the focus.
        d.PageControl1->setActivePage(d.ts_PagamentoEletronico);
        ui::SetFocus(d.edtCodigoISPB);
        // The letters are refused one by one, so 1, 2, 3 and 4 remain.
        redigita(d.edtCodigoISPB, "12ab34");
        EXPECT_EQ(d.edtCodigoISPB->text(), "1234");
        d.edtCodigoISPB->insert("5x6");  // as a paste puts it in: refused whole
        EXPECT_EQ(d.edtCodigoISPB->text(), "1234");
        // Four more digits fit: 5 to 8 are taken and 9 and 0 are dropped, as the field stops at
        // eight.
        QTest::keyClicks(d.edtCodigoISPB, "567890");
        EXPECT_EQ(d.edtCodigoISPB->text(), "12345678");
        // A full field must still let Backspace through.
        QTest::keyClick(d.edtCodigoISPB, Qt::Key_Backspace);
        EXPECT_EQ(d.edtCodigoISPB->text(), "1234567");
        ui::SetFocus(d.DBEdit4);
        redigita(d.DBEdit4, "Remessa_NOVA");
        d.DBEdit4->insert("COLADO");
        // Leaving DBEdit4 hands its text to the row, which is read next; the typed and the
        // inserted part both arrive in lower case.
        ui::SetFocus(d.DBEdit8);
        EXPECT_EQ(q().fieldByName("CODIGO_ISPB").asString(), "1234567");
        EXPECT_EQ(q().fieldByName("REMESSA_PAGAMENTO_ELETRONICO").asString(), "remessa_novacolado");
    });
}

TEST_F(BancoDetalhe, PageLastShownStaysForTheNextShowing) {
    altera(1, [](TF_Banco_Detalhe& d) {
        EXPECT_EQ(d.PageControl1->activePage(), d.ts_ExtratoBancario);
        d.PageControl1->setActivePage(d.ts_Cheque);
    });
    // Another bank but the same register: the page belongs to the screen and not to the row shown.
    altera(237, [](TF_Banco_Detalhe& d) { EXPECT_EQ(d.PageControl1->activePage(), d.ts_Cheque); });
}

// ------------------------------------------------------------------ financial products

const char* const kLigados1 = "SELECT COUNT(*) FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO WHERE CODIGO_BANCO = 1";

// The products the search offers, and picks the one given (none: cancels).
void escolheProduto(std::set<double>* oferecidos, const Variant& escolha, const std::function<void()>& antes = {}) {
    TF_PesquisaGlobal5& p = PesquisaGlobal5();
    // Field 0 of the search holds the product's id. A null set skips the collecting, for cases
    // that only choose.
    if (oferecidos)
        for (int r = 0; r < p.Query.rowCount(); ++r) oferecidos->insert(p.Query.field(0).valueAt(r).toDouble());
    // Runs with the list already loaded and nothing chosen yet, the gap in which another user's
    // write can be simulated.
    if (antes) antes();
    if (escolha.isNull()) {
        p.B_Cancela->Click();
        return;
    }
    // The key is located under field 0's own name, so the helper needs no column name; a product
    // that is not offered fails here, before OK is pressed.
    ASSERT_TRUE(p.Query.locate(p.Query.field(0).name(), escolha));
    p.B_OK->Click();
}

TEST_F(BancoDetalhe, ProductSearchOffersOnlyUnlinkedProductsAndAddAndDeleteAreWrittenAtOnce) {
    // The expected offer is worked out from the tables, independently of the search's statement.
    // Only ids 1 to 40 are tried, so an unlinked product with a higher id would be offered without
    // being expected.
    std::set<double> livres;
    for (int id = 1; id <= 40; ++id)
        if (conta("SELECT COUNT(*) FROM KORVA_FIN.PRODUTO_FINANCEIRO WHERE ID_PRODUTO_FINANCEIRO = " +
                  std::to_string(id)) > 0 &&
            conta("SELECT COUNT(*) FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO WHERE CODIGO_BANCO = 1 AND "
                  "ID_PRODUTO_FINANCEIRO = " +
                  std::to_string(id)) == 0)
            livres.insert(id);
    // The counts below rest on this start: 2 links, 3 after the addition, 2 again after the
    // deletion.
    ASSERT_EQ(conta(kLigados1), 2);
    altera(1, [&](TF_Banco_Detalhe& d) {
        EXPECT_EQ(d.Q_ProdutoFinanceiro.recordCount(), 2);
        std::set<double> oferecidos;
        // The search is a second modal screen inside the detail, so its step is queued from within
        // the first one, just before the click that opens it.
        modal->then([&](ui::Form&) { escolheProduto(&oferecidos, Variant(5), {}); }, "TF_PesquisaGlobal5");
        d.SpeedButton2->Click();
        // Equal sets mean that no linked product is offered and no free one is missing.
        EXPECT_EQ(oferecidos, livres);
        // The third link is in the table while the bank screen is still open, so it did not wait
        // for the bank's save.
        EXPECT_EQ(conta(kLigados1), 3);
        EXPECT_EQ(conta(std::string(kLigados1) + " AND ID_PRODUTO_FINANCEIRO = 5"), 1);
        EXPECT_FALSE(d.Q_ProdutoFinanceiro.updatesPending());
        EXPECT_EQ(d.Q_ProdutoFinanceiro.fieldByName("DESCRICAO").asString(),
                  host.value("SELECT DESCRICAO FROM KORVA_FIN.PRODUTO_FINANCEIRO WHERE ID_PRODUTO_FINANCEIRO = 5")
                      .toString());

        // A cancelled search adds nothing.
        modal->then([&](ui::Form&) { escolheProduto(nullptr, Variant()); }, "TF_PesquisaGlobal5");
        d.SpeedButton2->Click();
        EXPECT_EQ(conta(kLigados1), 3);
        EXPECT_EQ(d.Q_ProdutoFinanceiro.state(), db::DatasetState::Browse);
        EXPECT_EQ(d.Q_ProdutoFinanceiro.recordCount(), 3);

        // The current product goes at once, after the question.
        ASSERT_TRUE(d.Q_ProdutoFinanceiro.locate("ID_PRODUTO_FINANCEIRO", Variant(5)));
        // The answer is queued with the text of the question it is meant for, before the click
        // that asks it.
        boxes->answer(ui::mrYes, "Deseja excluir o registro ?");
        d.SpeedButton4->Click();
        EXPECT_EQ(conta(std::string(kLigados1) + " AND ID_PRODUTO_FINANCEIRO = 5"), 0);
        EXPECT_FALSE(d.Q_ProdutoFinanceiro.updatesPending());
    });
    EXPECT_EQ(conta(kLigados1), 2);
}

TEST_F(BancoDetalhe, ProductWriteThatFailsLeavesNothingBehindAndDeleteOnAnEmptyListDoesNothing) {
    ErrorRecorder errors;
    altera(1, [&](TF_Banco_Detalhe& d) {
        // Another user links the product while the search is open: the write fails.
        modal->then(
            [&](ui::Form&) {
                // The row inserted here links product 5 to bank 1 after the search has listed it
                // as free, so the screen's own insert of the same pair fails.
                escolheProduto(nullptr, Variant(5), [&] {
                    host.exec("INSERT INTO KORVA_FIN__BANCO_PRODUTO_FINANCEIRO VALUES (990, 5, 1)");
                });
            },
            "TF_PesquisaGlobal5");
        d.SpeedButton2->Click();
        EXPECT_EQ(errors.errors().size(), 1u);
        EXPECT_EQ(conta(std::string(kLigados1) + " AND ID_PRODUTO_FINANCEIRO = 5"), 1);  // only the other user's
        // The refused row must leave the cache as well, or a later write would try it again. The
        // list shows its 2 old rows, although the table now holds a third link from the other
        // user.
        EXPECT_FALSE(d.Q_ProdutoFinanceiro.updatesPending());
        EXPECT_EQ(d.Q_ProdutoFinanceiro.state(), db::DatasetState::Browse);
        EXPECT_EQ(d.Q_ProdutoFinanceiro.recordCount(), 2);
    });
    // Bank 341 offers no product: "Exclui" asks nothing and writes nothing.
    altera(341, [&](TF_Banco_Detalhe& d) {
        // The rest proves something only if bank 341 really has no products.
        ASSERT_TRUE(d.Q_ProdutoFinanceiro.isEmpty());
        d.SpeedButton4->Click();
        // The recorder covers the whole case, so this also shows that the failed write above
        // opened no message box.
        EXPECT_TRUE(boxes->shown().empty());
    });
    // Still the one error of the first part: the delete on the empty list added none.
    EXPECT_EQ(errors.errors().size(), 1u);
}

// ------------------------------------------------------------------ statement mappings

TEST_F(BancoDetalhe, HistoryOfTheWrongKindIsRefusedAndTheFocusStays) {
    // Of the demo histories, 201 is a debit, 101 a credit and 999 does not exist, so each row
    // meets a different message.
    const struct {
        const char* nome;
        bool credito;
        const char* codigo;
        const char* mensagem;
    } cases[] = {
        {"debit history as credit", true, "201", "Histórico Bancário não é do tipo 'Crédito'."},
        {"credit history as debit", false, "101", "Histórico Bancário não é do tipo 'Débito'."},
        {"no such history", true, "999", "Histórico Bancário Inexistente."},
    };
    altera(1, [&](TF_Banco_Detalhe& d) {
        // All three run in one showing of bank 1; each opens the mapping dialog anew through
        // b_adiciona.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.nome);
            modal->then(
                [&](ui::Form&) {
                    TF_Banco_Detalhe_Extrato_Bancario& m = *F_Banco_Detalhe_Extrato_Bancario;
                    ui::DBEdit* edit = c.credito ? m.DBEdit2 : m.DBEdit3;
                    ui::SetFocus(edit);
                    redigita(edit, c.codigo);
                    // The box appears inside SelectNext, so its answer has to be waiting before
                    // that call.
                    boxes->answer(ui::mrOk, c.mensagem);
                    EXPECT_FALSE(m.SelectNext());
                    EXPECT_EQ(m.activeControl(), edit);
                    EXPECT_EQ(boxes->texts().last(), c.mensagem);
                    // The right kind passes and brings its description.
                    redigita(edit, c.credito ? "102" : "202");
                    EXPECT_TRUE(m.SelectNext());
                    EXPECT_EQ(d.Q_HistConcBanco.fieldByName(c.credito ? "DESC_HIST_CRE" : "DESC_HIST_DEB").asString(),
                              c.credito ? "Liquidação de câmbio de exportação" : "IOF sobre câmbio");
                    // The new mapping is dropped before leaving, so the dialog closes without a
                    // question and the next case starts clean of it.
                    d.Q_HistConcBanco.cancel();
                    m.B_Sair->Click();
                },
                "TF_Banco_Detalhe_Extrato_Bancario");
            d.b_adiciona->Click();
        }
    });
}

TEST_F(BancoDetalhe, NewMappingStartsWithItsValuesAndIsNotSavedWithoutText) {
    // Count and highest id are read before the dialog opens, to compare with what the new mapping
    // changes.
    const double antes = conta("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO");
    const double maior =
        conta("SELECT MAX(ID_HISTOR_CONCILIACAO_EXTRATO) FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO");
    altera(237, [&](TF_Banco_Detalhe& d) {
        modal->then(
            [&](ui::Form&) {
                TF_Banco_Detalhe_Extrato_Bancario& m = *F_Banco_Detalhe_Extrato_Bancario;
                db::Query& h = d.Q_HistConcBanco;
                EXPECT_EQ(h.state(), db::DatasetState::Insert);
                EXPECT_EQ(m.activeControl(), m.DBEdit1);
                EXPECT_EQ(h.fieldByName("CODIGO_BANCO").asInteger(), 237);
                // The new row already has its id before any save, and it lies above every stored
                // one.
                EXPECT_GT(h.fieldByName("ID_HISTOR_CONCILIACAO_EXTRATO").asFloat(), maior);
                EXPECT_EQ(m.rdgFormaBuscaHist->itemIndex(), 0);  // "Texto Exato"
                EXPECT_TRUE(m.DBCheckBox1->isChecked());         // "Atualiza Extrato"
                boxes->answer(ui::mrOk, "Campo descrição precisa ser preenchido.");
                // The first save has no text and is refused: the dialog stays open, the row stays
                // in Insert and the table keeps its count.
                m.B_Grava->Click();
                EXPECT_FALSE(m.modalFinished());
                EXPECT_EQ(h.state(), db::DatasetState::Insert);
                EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO"), antes);
                ui::SetFocus(m.DBEdit1);
                // Typed in lower case; the query at the end finds it in upper case.
                QTest::keyClicks(m.DBEdit1, "doc recebido");
                m.B_Grava->Click();
            },
            "TF_Banco_Detalhe_Extrato_Bancario");
        d.b_adiciona->Click();
    });
    // The mapping is stored although altera saves no bank, so its own "Grava" is enough.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO"), antes + 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO WHERE CODIGO_BANCO = 237 AND "
                    "HISTORICO_CORRESPONDENTE = 'DOC RECEBIDO' AND FORMA_BUSCA_HIST_BANCARIO = 0 AND "
                    "ATUALIZA_EXTRATO = 1 AND CODIGO_HISTORICO_BANCARIO IS NULL AND "
                    "CODIGO_HISTORICO_BANCARIO_DEB IS NULL"),
              1);
}

TEST_F(BancoDetalhe, ClearedHistoryCodeClearsItsDescription) {
    altera(1, [&](TF_Banco_Detalhe& d) {
        ASSERT_TRUE(d.Q_HistConcBanco.locate("ID_HISTOR_CONCILIACAO_EXTRATO", Variant(2)));
        // The description has to be there at the start, or its being null later would prove
        // nothing.
        ASSERT_FALSE(d.Q_HistConcBanco.fieldByName("DESC_HIST_CRE").isNull());
        modal->then(
            [&](ui::Form&) {
                TF_Banco_Detalhe_Extrato_Bancario& m = *F_Banco_Detalhe_Extrato_Bancario;
                ui::SetFocus(m.DBEdit2);
                redigita(m.DBEdit2, "");
                EXPECT_TRUE(m.SelectNext());
                EXPECT_TRUE(d.Q_HistConcBanco.fieldByName("DESC_HIST_CRE").isNull());
                m.B_Grava->Click();
            },
            "TF_Banco_Detalhe_Extrato_Bancario");
        d.b_modifica->Click();
    });
    // The stored code must be null, not 0 or an empty text.
    EXPECT_TRUE(host.value("SELECT CODIGO_HISTORICO_BANCARIO FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO "
                           "WHERE ID_HISTOR_CONCILIACAO_EXTRATO = 2")
                    .isNull());
}

// ------------------------------------------------------------------ cheque layout

TEST_F(BancoDetalhe, ChequeDialogsEditTheBankRowWhichOnlyTheBankSaveStores) {
    const char* const ano =
        "SELECT ANO_QUANTIDADE_CASAS || '/' || LINHA_ANO FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1";
    const char* const valor = "SELECT LINHA_VALOR || '/' || COLUNA_VALOR FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1";
    ASSERT_EQ(host.value(ano).toString(), "4/11");
    ASSERT_EQ(host.value(valor).toString(), "2/60");
    // Cancelled: the stored layout stays.
    altera(1, [&](TF_Banco_Detalhe& d) {
        modal->then(
            [&](ui::Form& f) {
                auto& c = dynamic_cast<TF_Detalhe_Banco_Cheque&>(f);
                EXPECT_EQ(f.objectName(), "F_Detalhe_Banco_Cheque_Valores");
                EXPECT_EQ(f.windowTitle(), "Detalhes do Valor...");
                EXPECT_EQ(f.activeControl(), c.AdrockDBSpinEdit1);
                // "Sair" is clicked with the spin edit still focused, so 33 reaches the row only
                // if closing hands it over.
                redigita(c.AdrockDBSpinEdit1, "33");
                c.B_Sair->Click();
            },
            "TF_Detalhe_Banco_Cheque_Valores");
        d.b_valor->Click();
        EXPECT_EQ(q().fieldByName("LINHA_VALOR").asInteger(), 33);
        EXPECT_EQ(q().state(), db::DatasetState::Edit);
        // The row keeps 2 as the old value beside the new 33, which shows the change is pending
        // and can still be undone.
        EXPECT_EQ(q().fieldByName("LINHA_VALOR").oldValue().toString(), "2");
        // Answering no discards the row, and this time the case closes the screen itself.
        boxes->answer(ui::mrNo, "Dados alterados. Deseja gravar o registro?");
        d.B_Sair->Click();
    });
    EXPECT_EQ(host.value(valor).toString(), "2/60");
    // "2 - AA" and a line typed with the spin edit still focused at "Sair", then the bank saved.
    altera(1, [&](TF_Banco_Detalhe& d) {
        modal->then(
            [&](ui::Form& f) {
                auto& c = dynamic_cast<TF_Detalhe_Banco_Cheque&>(f);
                ASSERT_NE(c.DBLookupComboBox1, nullptr);
                // The list is filled on creation and again on showing, so 2 also proves that the
                // second filling does not double it to 4.
                ASSERT_EQ(c.DBLookupComboBox1->count(), 2);
                EXPECT_EQ(c.DBLookupComboBox1->currentText(), "4 - AAAA");
                const int i = c.DBLookupComboBox1->findText("2 - AA");
                c.DBLookupComboBox1->setCurrentIndex(i);
                // In Qt setCurrentIndex does not emit activated, which stands for a user's choice,
                // so the signal is sent by hand.
                emit c.DBLookupComboBox1->activated(i);
                ui::SetFocus(c.AdrockDBSpinEdit1);
                redigita(c.AdrockDBSpinEdit1, "17");
                // The focus has not moved since 17 was typed, so only "Sair" can hand the number
                // to the row.
                EXPECT_EQ(f.activeControl(), c.AdrockDBSpinEdit1);
                c.B_Sair->Click();
            },
            "TF_Detalhe_Banco_Cheque_Ano");
        d.b_ano->Click();
        EXPECT_EQ(host.value(ano).toString(), "4/11");  // nothing stored yet
        d.B_Grava->Click();
    });
    EXPECT_EQ(host.value(ano).toString(), "2/17");
}

// ------------------------------------------------------------------ a view-only user

TEST_F(BancoDetalhe, ViewOnlyUserWritesNothingWhateverButtonIsPressed) {
    host.setUser("CONSULTA");
    // One text holds five row counts and the name of bank 1, so a row added or deleted in those
    // tables, or the typed name being saved, makes it differ.
    const char* const contagens =
        "SELECT (SELECT COUNT(*) FROM KORVA_FIN.BANCO) || '/' ||"
        " (SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO) || '/' ||"
        " (SELECT COUNT(*) FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO) || '/' ||"
        " (SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR) || '/' ||"
        " (SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO) || '/' ||"
        " (SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1) FROM DUAL";
    const std::string antes = host.value(contagens).toString();
    // Buttons and menu items are both reached as ui::Control, so one loop can press either kind.
    const struct {
        const char* nome;
        std::function<ui::Control*(TF_Banco_Detalhe&)> botao;
    } botoes[] = {
        {"b_adiciona", [](TF_Banco_Detalhe& d) { return d.b_adiciona; }},
        {"b_modifica", [](TF_Banco_Detalhe& d) { return d.b_modifica; }},
        {"b_exclui", [](TF_Banco_Detalhe& d) { return d.b_exclui; }},
        {"MenuItem1", [](TF_Banco_Detalhe& d) { return d.MenuItem1; }},
        {"MenuItem2", [](TF_Banco_Detalhe& d) { return d.MenuItem2; }},
        {"MenuItem3", [](TF_Banco_Detalhe& d) { return d.MenuItem3; }},
        {"SpeedButton2 (product Adiciona)", [](TF_Banco_Detalhe& d) { return d.SpeedButton2; }},
        {"SpeedButton4 (product Exclui)", [](TF_Banco_Detalhe& d) { return d.SpeedButton4; }},
        {"bt_AdicionaTpCodBar", [](TF_Banco_Detalhe& d) { return d.bt_AdicionaTpCodBar; }},
        {"bt_ModificaTpCodBar", [](TF_Banco_Detalhe& d) { return d.bt_ModificaTpCodBar; }},
        {"bt_ExcluirTpCodBar", [](TF_Banco_Detalhe& d) { return d.bt_ExcluirTpCodBar; }},
        {"b_copiaTpCodBar", [](TF_Banco_Detalhe& d) { return d.b_copiaTpCodBar; }},
        {"Adiciona2", [](TF_Banco_Detalhe& d) { return d.Adiciona2; }},
        {"Exclui2", [](TF_Banco_Detalhe& d) { return d.Exclui2; }},
        {"Cpia1", [](TF_Banco_Detalhe& d) { return d.Cpia1; }},
        {"B_Grava", [](TF_Banco_Detalhe& d) { return d.B_Grava; }},
        {"Grava1", [](TF_Banco_Detalhe& d) { return d.Grava1; }},
        {"B_Novo", [](TF_Banco_Detalhe& d) { return d.B_Novo; }},
        {"Novo1", [](TF_Banco_Detalhe& d) { return d.Novo1; }},
    };
    for (const auto& b : botoes) {
        SCOPED_TRACE(b.nome);
        altera(1, [&](TF_Banco_Detalhe& d) {
            // Confirms that the screen has recognised the user as view-only; without it the rest
            // would test nothing.
            ASSERT_TRUE(d.NO_Update);
            // A change typed into the bank, which a "save the bank first" would commit.
            q().fieldByName("NOME").setAsString("Alterado por quem só consulta");
            b.botao(d)->Click();  // the handler runs also on a disabled control
            EXPECT_EQ(host.value(contagens).toString(), antes);
            // Drops the typed name, so closing asks nothing and the next button starts from the
            // stored row.
            q().cancel();
        });
    }
    // altera shows the detail once for each button, so any dialog opened by a button would push
    // the count above the number of entries.
    EXPECT_EQ(modal->shownCount(), static_cast<int>(std::size(botoes)));  // no screen opened by any button
    // The refusals are silent: no message and no question appears for any button.
    EXPECT_TRUE(boxes->shown().empty());
}

}  // namespace
