// A bank's barcode types on the demo database: a new type with its field rows (the order a row
// starts with, the column check on leaving it and before saving, the description taken from
// it, a type never saved saved first), the one default per bank, the delete with both questions
// before anything goes, and the copy to another bank (the service and its dialog).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "U_Datamodule_Library.h"
#include "forms/C_PesquisaGlobal.h"
#include "host_database.h"
#include "payment_modalities/banco/U_Banco.h"
#include "payment_modalities/banco/U_Banco_Detalhe.h"
#include "payment_modalities/codbar/U_Config_Boleto.h"
#include "payment_modalities/codbar/U_Copia_Config_Boleto.h"
#include "payment_modalities/codbar/U_TipoCodBar.h"
#include "payment_modalities/codbar/codbar_dados.h"
#include "platform/db/transaction.h"
#include "platform/ui/testing/scripted.h"

namespace {

using text::Variant;
using ui::testkit::ErrorRecorder;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;

// Replaces the whole content with real key strokes, so the control reacts as it would to a user.
// Ctrl+A selects the old text and the first key overwrites it. An empty text has no key to do
// that, so Backspace removes the selection instead.
void redigita(QWidget* w, const char* texto) {
    ui::SetFocus(w);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    if (*texto) QTest::keyClicks(w, texto);
    else QTest::keyClick(w, Qt::Key_Backspace);
}

const char* const kInvalido = "Nome de Campo Inválido!";

// Each test gets its own database, message script, modal script and data module. The helpers nest:
// altera shows a bank, tipo waits for the type screen opened from it, and campo waits for the
// field-row screen opened from that.
class CodBar : public ::testing::Test {
protected:
    void SetUp() override {
        ui::testkit::ensureApp();
        boxes = std::make_unique<ScriptedMessages>();
        modal = std::make_unique<ScriptedModal>();
        module_ = std::make_unique<TDataModule_Library>();
        DataModule_Library = module_.get();
        // The forms use the same connection as the host database. Checks through conta and texto
        // therefore also see rows that a still open transaction has written, which the test of a
        // caller's transaction relies on.
        module_->Database1.adopt(&host.connection());
    }
    // The list goes first, while the data module and its database still exist for the queries of
    // its forms. The global pointer is then cleared so that it does not point at a destroyed form.
    void TearDown() override {
        if (lista) ui::destroy(lista);
        F_Banco = nullptr;
        modal.reset();
        module_.reset();
    }
    TF_Banco_Detalhe& tela() { return *lista->Detalhe; }
    db::Query& q() { return lista->Q_Banco; }
    // Shows the bank for alteration on its barcode-type page, running `durante`; the bank's own
    // changes are discarded afterwards.
    void altera(int codigo, const std::function<void(TF_Banco_Detalhe&)>& durante) {
        // The list is made on the first call and reused, so a test can call altera several times,
        // as the table-driven ones do.
        if (!lista) {
            lista = ui::createWith<TF_Banco>(nullptr, [](TF_Banco* f) { F_Banco = f; });
            lista->Q_Banco.open();
        }
        ASSERT_TRUE(q().locate("CODIGO_BANCO", Variant(codigo))) << codigo;
        // The script is queued before the click because the click does not return until the form
        // has ended. For the same reason the callback may be captured by reference here.
        modal->then(
            [&](ui::Form&) {
                tela().PageControl1->setActivePage(tela().ts_TipoCodBar);
                durante(tela());
                ui::testkit::processEvents();
                // A callback may already have closed the screen. If not, a bank row in edit is
                // cancelled before the exit button is clicked, so the exit does not meet unsaved
                // bank changes.
                if (!tela().modalFinished()) {
                    if (q().inEditMode()) q().cancel();
                    tela().B_Sair->Click();
                }
            },
            "TF_Banco_Detalhe");
        lista->B_Altera->Click();
    }
    // The field-row screen's next showing runs `durante`.
    void campo(const std::function<void(TF_Config_Boleto&)>& durante) {
        // The callback is copied because it runs only when the form is shown, after this helper
        // has returned and its argument may be gone. A form of another class would make the
        // reference cast throw.
        modal->then([durante](ui::Form& f) { durante(dynamic_cast<TF_Config_Boleto&>(f)); }, "TF_Config_Boleto");
    }
    void tipo(const std::function<void(TF_TipoCodBar&)>& durante) {
        modal->then([durante](ui::Form& f) { durante(dynamic_cast<TF_TipoCodBar&>(f)); }, "TF_TipoCodBar");
    }
    // Reads the database directly and not a form's dataset, so a change still held in a cache does
    // not count as written.
    double conta(const std::string& sql) { return host.value(sql).toDouble(); }
    std::string texto(const std::string& sql) { return host.value(sql).toString(); }

    testsupport::HostDatabase host{testsupport::HostOptions{true}};
    std::unique_ptr<ScriptedMessages> boxes;
    std::unique_ptr<ScriptedModal> modal;
    std::unique_ptr<TDataModule_Library> module_;
    TF_Banco* lista = nullptr;
};

// ------------------------------------------------------------------ the stand-in's view

TEST_F(CodBar, ViewNamesTheKindOfEachFieldRow) {
    // Rows 1 and 3 of the demo data stand for the two kinds. The equal counts below then show that
    // the view neither drops nor repeats a field row.
    EXPECT_EQ(texto("SELECT DESCRICAO_TIPO FROM KORVA_FIN.V_CONFIG_BOLETO WHERE SEQUENCIAL_CONFIG_BOLETO = 1"),
              "Código Barra");
    EXPECT_EQ(texto("SELECT DESCRICAO_TIPO FROM KORVA_FIN.V_CONFIG_BOLETO WHERE SEQUENCIAL_CONFIG_BOLETO = 3"),
              "Linha Digitável");
    // Every field row of the demo is one of a type of its bank's, each bank with one default.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.V_CONFIG_BOLETO"),
              conta("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO"));
    // The default and copy tests start from this state: a bank with two defaults or none would
    // change what they prove.
    for (int banco : {1, 33, 237, 341, 756}) {
        SCOPED_TRACE(banco);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BARRA_PADRAO = 1 AND CODIGO_BANCO = " +
                        std::to_string(banco)),
                  1);
    }
}

// ------------------------------------------------------------------ a new type and its fields

TEST_F(CodBar, FieldOfANeverSavedTypeSavesTheTypeFirstAndOrdersAfterTheBarcodeRows) {
    // Counted beforehand so that the last check shows exactly one new type, although the type is
    // saved first for its field row and once more by its own button.
    const double tipos = conta("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 33");
    double id = 0;
    altera(33, [&](TF_Banco_Detalhe& d) {
        tipo([&](TF_TipoCodBar& t) {
            // The type exists only in the dataset at this point, which is the case where a field
            // row would have no saved type to belong to.
            EXPECT_EQ(d.Q_TipoCodBar.state(), db::DatasetState::Insert);
            EXPECT_EQ(t.activeControl(), t.dbDescricaoTipo);
            EXPECT_FALSE(t.Chk_Padrao->isChecked());
            // Kept outside the callbacks because the final query needs the id after all screens
            // are closed.
            id = d.Q_TipoCodBar.fieldByName("ID_TIPO_CODBAR").asFloat();
            EXPECT_EQ(d.Q_TipoCodBar.fieldByName("CODIGO_BANCO").asInteger(), 33);
            redigita(t.dbDescricaoTipo, "BOLETO SANTANDER CARTEIRA 102");
            // The first field: order 1, in the type just saved.
            campo([&](TF_Config_Boleto& c) {
                // Asked while the field-row screen is still open. This proves that the type was
                // saved before the row was started and not by the later click on its own save
                // button.
                EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE DESCRICAO = "
                                "'BOLETO SANTANDER CARTEIRA 102'"),
                          1);
                EXPECT_EQ(c.activeControl(), c.DBEdit2);
                EXPECT_EQ(t.Q_Config_Boleto.fieldByName("ORDEM").asInteger(), 1);
                EXPECT_EQ(t.Q_Config_Boleto.fieldByName("TIPO").asInteger(), 0);
                EXPECT_DOUBLE_EQ(t.Q_Config_Boleto.fieldByName("ID_TIPO_CODBAR").asFloat(), id);
                redigita(c.DBEdit2, "VALOR");
                // Moving the focus away runs the exit handling of the column edit, which is what
                // fills the still empty description.
                ui::SetFocus(c.DBEdit3);
                EXPECT_EQ(c.DBEdit3->text(), "VALOR");  // the description takes the column
                redigita(c.DBEdit4, "10");
                redigita(c.DBEdit5, "10");
                c.B_Grava->Click();
            });
            t.bt_Adiciona->Click();
            // A typeable-line field with a larger order.
            campo([&](TF_Config_Boleto& c) {
                // The first row is of kind 0 with order 1, so the next number is 1 + 1 = 2. It is
                // replaced by 9 below to set up the third row.
                EXPECT_EQ(t.Q_Config_Boleto.fieldByName("ORDEM").asInteger(), 2);
                redigita(c.DBEdit2, "VALOR");
                redigita(c.DBEdit3, "Valor na linha");
                // Goes back to the column and leaves it again, so its exit handling runs once
                // more, this time with a description already there.
                ui::SetFocus(c.DBEdit2);
                ui::SetFocus(c.DBEdit3);
                EXPECT_EQ(c.DBEdit3->text(), "Valor na linha");  // a description typed stays
                redigita(c.DBEdit1, "9");
                redigita(c.DBEdit4, "38");
                redigita(c.DBEdit5, "10");
                // The kind is set in the control and in the dataset. The order stays at 9, as it
                // was given before the kind changed.
                c.RadioGroup1->setItemIndexSilently(1);
                t.Q_Config_Boleto.fieldByName("TIPO").setAsInteger(1);
                c.B_Grava->Click();
            });
            t.bt_Adiciona->Click();
            // The next one follows the barcode rows only.
            campo([&](TF_Config_Boleto& c) {
                // Order 9 now belongs to a row of kind 1. The highest order of kind 0 is still 1,
                // so the number is 2 again and not 10.
                EXPECT_EQ(t.Q_Config_Boleto.fieldByName("ORDEM").asInteger(), 2);
                // The row is cancelled before leaving, so the test ends with two field rows and
                // not three.
                t.Q_Config_Boleto.cancel();
                c.B_Sair->Click();
            });
            t.bt_Adiciona->Click();
            // Both rows under their kinds, every group open.
            EXPECT_EQ(t.DBGrid1->groupedModel().groupCount(), 2);
            EXPECT_EQ(t.DBGrid1->groupedModel().groupText(0), "Tipo: Código Barra");
            EXPECT_EQ(t.DBGrid1->groupedModel().groupText(1), "Tipo: Linha Digitável");
            EXPECT_TRUE(t.DBGrid1->isExpanded(t.DBGrid1->groupedModel().index(1, 0)));
            t.B_Grava->Click();
        });
        d.bt_AdicionaTpCodBar->Click();
    });
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 33"), tipos + 1);
    // Each row is written as kind, order, column, description, position, size and bank. The bank
    // shows as "-" because a row added on this screen gets no CODIGO_BANCO. The two rows give 0:1
    // for the barcode and 1:9 for the typeable line.
    EXPECT_EQ(texto("SELECT LISTAGG(TIPO || ':' || ORDEM || ':' || NOME_CAMPO || ':' || DESCRICAO || ':' || POSICAO "
                    "|| ':' || TAMANHO || ':' || NVL(TO_CHAR(CODIGO_BANCO), '-'), ',') WITHIN GROUP (ORDER BY TIPO) "
                    "FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = " +
                    std::to_string(static_cast<long long>(id))),
              "0:1:VALOR:VALOR:10:10:-,1:9:VALOR:Valor na linha:38:10:-");
}

// Runs each name through the rule function and through the screen, so the two cannot drift apart.
// An invalid name must be reported twice: once when the focus leaves the column and once when the
// row is saved.
TEST_F(CodBar, ColumnNameIsCheckedOnLeavingAndBeforeSaving) {
    // VALOR and valor differ only in case, which shows that the check is exact.
    // ID_TITULO_PAGAR_MODALIDADE and SEQUENCIAL_TITULO_PAGAR are also the names the column search
    // must not offer.
    const struct {
        const char* nome;
        bool valido;
    } cases[] = {
        {"VALOR", true},
        {"valor", false},
        {"NAO_EXISTE", false},
        {"ID_TITULO_PAGAR_MODALIDADE", false},
        {"SEQUENCIAL_TITULO_PAGAR", false},
        {"CODIGO_BANCO_MODALIDADE", false},
    };
    const double antes = conta("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO");
    altera(237, [&](TF_Banco_Detalhe& d) {
        ASSERT_TRUE(d.Q_TipoCodBar.locate("ID_TIPO_CODBAR", Variant(2)));
        tipo([&](TF_TipoCodBar& t) {
            for (const auto& c : cases) {
                SCOPED_TRACE(c.nome);
                EXPECT_EQ(codbar::nomeCampoValido(c.nome), c.valido);
                campo([&](TF_Config_Boleto& f) {
                    redigita(f.DBEdit2, c.nome);
                    // The answer has to be queued before the focus moves, because the message
                    // appears during that move.
                    if (!c.valido) boxes->answer(ui::mrOk, kInvalido);
                    ui::SetFocus(f.DBEdit3);
                    EXPECT_EQ(f.activeControl(), f.DBEdit3);  // only said: the focus leaves
                    EXPECT_EQ(boxes->shown().size(), c.valido ? 0u : 1u);
                    // An invalid name is not carried into the description, which stays empty.
                    EXPECT_EQ(f.DBEdit3->text(), c.valido ? c.nome : "");
                    boxes->clear();
                    redigita(f.DBEdit4, "1");
                    redigita(f.DBEdit5, "3");
                    // A second answer is needed because the save checks the name again instead of
                    // relying on the earlier message.
                    if (!c.valido) boxes->answer(ui::mrOk, kInvalido);
                    f.B_Grava->Click();
                    // Browse means the row was posted. Insert means the save stopped before
                    // posting and the user can still correct the name.
                    EXPECT_EQ(t.Q_Config_Boleto.state(),
                              c.valido ? db::DatasetState::Browse : db::DatasetState::Insert);
                    // Only a refused row is cancelled and its screen left by hand; after an
                    // accepted one the save button has already ended the screen.
                    if (!c.valido) {
                        t.Q_Config_Boleto.cancel();
                        f.B_Sair->Click();
                    }
                    boxes->clear();
                });
                t.bt_Adiciona->Click();
            }
            // An empty name: nothing said on leaving, refused before saving.
            campo([&](TF_Config_Boleto& f) {
                ui::SetFocus(f.DBEdit2);
                ui::SetFocus(f.DBEdit3);
                EXPECT_TRUE(boxes->shown().empty());
                // The position is filled in so that the row has some content and the empty column
                // is what the expected message is about.
                redigita(f.DBEdit4, "1");
                boxes->answer(ui::mrOk, kInvalido);
                f.B_Grava->Click();
                EXPECT_EQ(t.Q_Config_Boleto.state(), db::DatasetState::Insert);
                t.Q_Config_Boleto.cancel();
                f.B_Sair->Click();
            });
            t.bt_Adiciona->Click();
            t.B_Sair->Click();
        });
        d.bt_ModificaTpCodBar->Click();
    });
    // Six names and one empty name were tried but only VALOR was valid, so the table grows by one
    // row. Rows left behind by a cancelled attempt would show here.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO"), antes + 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 2 AND NOME_CAMPO = 'VALOR'"),
              1);
}

TEST_F(CodBar, ColumnSearchOffersNoProtectedColumnAndItsChoiceGoesIntoTheRow) {
    altera(237, [&](TF_Banco_Detalhe& d) {
        ASSERT_TRUE(d.Q_TipoCodBar.locate("ID_TIPO_CODBAR", Variant(2)));
        tipo([&](TF_TipoCodBar& t) {
            campo([&](TF_Config_Boleto& f) {
                // The search opens from inside the field-row screen, so its script is queued here,
                // before the click on B_Campo further down.
                modal->then(
                    [&](ui::Form&) {
                        TF_PesquisaGlobal& p = PesquisaGlobal();
                        // Collects the first column of all result rows. A set makes the checks
                        // independent of the order in which the search lists the columns.
                        std::set<std::string> oferecidos;
                        for (int r = 0; r < p.Query.rowCount(); ++r)
                            oferecidos.insert(p.Query.field(0).valueAt(r).toString());
                        // The two names that must be present also guard the two that must not: on
                        // an empty result the negative checks alone would pass.
                        EXPECT_TRUE(oferecidos.count("VALOR"));
                        EXPECT_TRUE(oferecidos.count("MODALIDADE_PAGAMENTO"));
                        EXPECT_FALSE(oferecidos.count("ID_TITULO_PAGAR_MODALIDADE"));
                        EXPECT_FALSE(oferecidos.count("SEQUENCIAL_TITULO_PAGAR"));
                        ASSERT_TRUE(p.Query.locate(p.Query.field(0).name(), Variant("VALOR")));
                        p.B_OK->Click();
                    },
                    "TF_PesquisaGlobal");
                // The focus is put elsewhere first. Otherwise the later check that DBEdit2 is
                // active could pass without the search having moved it.
                ui::SetFocus(f.DBEdit3);
                f.B_Campo->Click();
                EXPECT_EQ(t.Q_Config_Boleto.fieldByName("NOME_CAMPO").asString(), "VALOR");
                EXPECT_EQ(f.activeControl(), f.DBEdit2);  // the search took the focus to the edit
                // Leaving the column after a search fills the description just as it does after
                // typing.
                ui::SetFocus(f.DBEdit3);
                EXPECT_EQ(t.Q_Config_Boleto.fieldByName("DESCRICAO").asString(), "VALOR");
                t.Q_Config_Boleto.cancel();
                f.B_Sair->Click();
            });
            t.bt_Adiciona->Click();
            t.B_Sair->Click();
        });
        d.bt_ModificaTpCodBar->Click();
    });
}

// ------------------------------------------------------------------ the default type

TEST_F(CodBar, OnlyOneDefaultTypePerBank) {
    // Lists every default type of the bank in one text. "1" therefore means that type 1 is the
    // default and the only one; a second default on type 2 would give "1,2".
    const char* const padroes =
        "SELECT LISTAGG(ID_TIPO_CODBAR, ',') WITHIN GROUP (ORDER BY ID_TIPO_CODBAR) "
        "FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 237 AND CODIGO_BARRA_PADRAO = 1";
    ASSERT_EQ(texto(padroes), "1");
    altera(237, [&](TF_Banco_Detalhe& d) {
        // A second default: refused with the information box, the type still being edited.
        ASSERT_TRUE(d.Q_TipoCodBar.locate("ID_TIPO_CODBAR", Variant(2)));
        tipo([&](TF_TipoCodBar& t) {
            EXPECT_FALSE(t.Chk_Padrao->isChecked());
            // Ticks the box while type 1 still holds the default, so the save that follows must be
            // refused.
            t.Chk_Padrao->click();
            boxes->answer(ui::mrOk,
                          "Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco.");
            t.B_Grava->Click();
            // The refusal keeps both the screen and the edit open, so the user can untick the box
            // without typing the rest again.
            EXPECT_FALSE(t.modalFinished());
            EXPECT_EQ(boxes->shown().back().caption, ".:: Informação ::.");
            EXPECT_EQ(d.Q_TipoCodBar.state(), db::DatasetState::Edit);
            // Drops the refused flag from the dataset; otherwise it would still be pending when
            // type 1 is edited below.
            d.Q_TipoCodBar.cancel();
            t.B_Sair->Click();
        });
        d.bt_ModificaTpCodBar->Click();
        // The current default saved again.
        ASSERT_TRUE(d.Q_TipoCodBar.locate("ID_TIPO_CODBAR", Variant(1)));
        // The search for another default leaves out the type being saved, so type 1 does not block
        // itself.
        tipo([&](TF_TipoCodBar& t) {
            EXPECT_TRUE(t.Chk_Padrao->isChecked());
            redigita(t.dbDescricaoTipo, "BOLETO BRADESCO CARTEIRA 09 - PADRAO");
            t.B_Grava->Click();
            // Lets pending events run before asking whether the screen has closed.
            ui::testkit::processEvents();
            EXPECT_TRUE(t.modalFinished());
        });
        d.bt_ModificaTpCodBar->Click();
    });
    // The single box is the refusal from the first half, so saving the existing default again
    // showed no message.
    EXPECT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(texto(padroes), "1");
    EXPECT_EQ(texto("SELECT DESCRICAO FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = 1"),
              "BOLETO BRADESCO CARTEIRA 09 - PADRAO");
}

// ------------------------------------------------------------------ rights

TEST_F(CodBar, DeniedInsertAndDeleteRefuseTheirActionsOnTypesAndFieldRows) {
    // Update stays allowed on purpose. Were it denied as well, the field-row buttons would stop at
    // that check and the insert and delete rights would never be tested.
    host.exec(
        "INSERT INTO KORVA__USUARIO (USUARIO, CODIGO_USUARIO, NOME, NO_INSERT, NO_UPDATE, NO_DELETE) "
        "VALUES ('CADASTRO', 33901, 'Altera apenas', 1, 0, 1);");
    host.setUser("CADASTRO");
    // Puts both row counts into one text, so a single comparison covers types and field rows.
    const char* const contagens =
        "SELECT (SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR) || '/' || "
        "(SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO) FROM DUAL";
    const std::string antes = texto(contagens);
    altera(237, [&](TF_Banco_Detalhe& d) {
        ASSERT_FALSE(d.NO_Update);
        ASSERT_TRUE(d.Q_TipoCodBar.locate("ID_TIPO_CODBAR", Variant(1)));
        // Clicks each control that adds, deletes or copies a type, including the second control
        // for the same action. No script is queued for them, since none may open a form or ask a
        // question.
        for (ui::Control* b : std::initializer_list<ui::Control*>{d.bt_AdicionaTpCodBar, d.bt_ExcluirTpCodBar,
                                                                  d.b_copiaTpCodBar, d.Adiciona2, d.Exclui2, d.Cpia1})
            b->Click();
        // Altering a type is allowed; its field rows are neither added nor deleted.
        tipo([&](TF_TipoCodBar& t) {
            t.bt_Adiciona->Click();
            t.bt_Excluir->Click();
            t.B_Sair->Click();
        });
        d.bt_ModificaTpCodBar->Click();
    });
    // Counts shown forms, so a field-row screen or copy dialog opened in spite of the denied
    // rights would raise the number above two.
    EXPECT_EQ(modal->shownCount(), 2);  // the bank detail and the type screen only
    EXPECT_TRUE(boxes->shown().empty());
    EXPECT_EQ(texto(contagens), antes);
}

// ------------------------------------------------------------------ delete

TEST_F(CodBar, DeleteAsksBothQuestionsBeforeAnythingGoes) {
    const char* const campos = "Existem registros de campos para esse tipo de CodBar.";
    const char* const tipo = "Deseja excluir registro?";
    // Each case gives the answers in the order of the questions and whether the type goes. The
    // first case has a single answer because a No to the field rows must end the action before the
    // second question.
    const struct {
        const char* nome;
        std::vector<std::pair<int, const char*>> respostas;
        bool sai;
    } cases[] = {
        {"No", {{ui::mrNo, campos}}, false},
        {"Yes then No", {{ui::mrYes, campos}, {ui::mrNo, tipo}}, false},
        {"Yes then Yes", {{ui::mrYes, campos}, {ui::mrYes, tipo}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        // Type 900 is made anew for each case with one field row of each kind, so a kept type must
        // still have 2 rows and a deleted one 0.
        host.exec(R"(
            INSERT INTO KORVA_FIN__TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO)
            VALUES (900, 341, 'A EXCLUIR', 0);
            INSERT INTO KORVA_FIN__CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO,
                NOME_CAMPO, POSICAO, TAMANHO, TIPO)
            VALUES (9001, 900, 1, 'Banco', 'CODIGO_BANCO', 1, 3, 0), (9002, 900, 1, 'Banco', 'CODIGO_BANCO', 1, 3, 1);
        )");
        altera(341, [&](TF_Banco_Detalhe& d) {
            ASSERT_TRUE(d.Q_TipoCodBar.locate("ID_TIPO_CODBAR", Variant(900)));
            for (const auto& [resposta, texto] : c.respostas) boxes->answer(resposta, texto);
            d.bt_ExcluirTpCodBar->Click();
            EXPECT_EQ(boxes->shown().front().caption, ".:: Confirmação ::.");
            // Checks the list on the screen; the two counts after the bank is closed check the
            // tables. Both are needed because the list is cached and could differ from the
            // database.
            EXPECT_EQ(d.Q_TipoCodBar.locate("ID_TIPO_CODBAR", Variant(900)), !c.sai);
            // Deleting a type must not post or cancel the bank that is being edited around it.
            EXPECT_EQ(q().state(), db::DatasetState::Edit);
        });
        EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = 900"), c.sai ? 0 : 1);
        EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 900"), c.sai ? 0 : 2);
        // Removes what a No has left behind, so the next case can insert the same keys again.
        host.exec(
            "DELETE FROM KORVA_FIN__CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 900;"
            "DELETE FROM KORVA_FIN__TIPO_CODBAR WHERE ID_TIPO_CODBAR = 900;");
        boxes->clear();
    }
}

TEST_F(CodBar, DeleteWhoseTypeCannotGoLeavesTheFieldRowsToo) {
    ErrorRecorder errors;
    // The trigger refuses the delete of the type itself. By then the field rows are already
    // deleted in the same transaction, so only a rollback can bring them back.
    host.exec(R"(
        CREATE TRIGGER TESTE_TIPO_PRESO BEFORE DELETE ON KORVA_FIN__TIPO_CODBAR
        BEGIN SELECT RAISE(ABORT, 'tipo preso'); END;
    )");
    const double campos = conta("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 1");
    // Without field rows at the start, the final comparison would be 0 with 0 and prove nothing.
    ASSERT_GT(campos, 0);
    altera(237, [&](TF_Banco_Detalhe& d) {
        ASSERT_TRUE(d.Q_TipoCodBar.locate("ID_TIPO_CODBAR", Variant(1)));
        boxes->answer(ui::mrYes, "Existem registros de campos");
        boxes->answer(ui::mrYes, "Deseja excluir registro?");
        d.bt_ExcluirTpCodBar->Click();
        // The failure is reported once and does not leave the click, so the bank screen can still
        // be used afterwards.
        EXPECT_EQ(errors.errors().size(), 1u);
        EXPECT_TRUE(d.Q_TipoCodBar.locate("ID_TIPO_CODBAR", Variant(1)));
        // A delete left in the cache would be sent again with the next save of the list, so none
        // may be pending.
        EXPECT_FALSE(d.Q_TipoCodBar.updatesPending());
    });
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = 1"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 1"), campos);
}

// ------------------------------------------------------------------ copy

const char* const kCampos =
    "SELECT LISTAGG(ORDEM || '/' || DESCRICAO || '/' || NOME_CAMPO || '/' || POSICAO || '/' || TAMANHO || '/' || "
    "TIPO, ',') WITHIN GROUP (ORDER BY TIPO, ORDEM, POSICAO) FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = ";

// Formats a key for use in SQL. The cast drops the decimals that std::to_string would add to a
// double: 7 becomes "7" and not "7.000000".
std::string id(double v) { return std::to_string(static_cast<long long>(v)); }

// Copies type 1, which is the default of its bank, so the test can show that the flag is not taken
// over. The second case uses one bank as source and destination, where the copy appears in the
// same list as its source.
TEST_F(CodBar, CopyMakesANewTypeThatIsNoDefaultWithTheSourcesRows) {
    const struct {
        const char* nome;
        int origem, destino;
    } cases[] = {{"to another bank", 237, 341}, {"to the source bank itself", 237, 237}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        // The highest keys before the copy mark the limit: whatever lies above them was created by
        // this case.
        const double maiorTipo = conta("SELECT MAX(ID_TIPO_CODBAR) FROM KORVA_FIN.TIPO_CODBAR");
        const double maiorCampo = conta("SELECT MAX(SEQUENCIAL_CONFIG_BOLETO) FROM KORVA_FIN.CONFIG_BOLETO");
        const double campos = conta("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO");
        altera(c.origem, [&](TF_Banco_Detalhe& d) {
            ASSERT_TRUE(d.Q_TipoCodBar.locate("ID_TIPO_CODBAR", Variant(1)));
            modal->then(
                [&](ui::Form& f) {
                    auto& k = dynamic_cast<TF_Copia_Config_Boleto&>(f);
                    EXPECT_EQ(k.L_BancoOrigem->text(), "237 - Banco Bradesco S.A.");
                    EXPECT_EQ(k.L_TipoCodBarOrigem->text(), "1 - BOLETO BRADESCO CARTEIRA 09");
                    EXPECT_DOUBLE_EQ(k.idTipoCodBarOrigem, 1);
                    redigita(k.edtBanco, std::to_string(c.destino).c_str());
                    // Moves the focus on from the bank edit, whose exit handling then shows the
                    // bank's name. The check that follows only needs the name to be filled.
                    ASSERT_TRUE(k.SelectNext());
                    EXPECT_FALSE(k.L_NomeBanco->text().isEmpty());
                    k.B_OK->Click();
                },
                "TF_Copia_Config_Boleto");
            d.b_copiaTpCodBar->Click();
            EXPECT_EQ(d.Q_TipoCodBar.fieldByName("ID_TIPO_CODBAR").asInteger(), 1);  // back on the source
        });
        const double novo = conta("SELECT MAX(ID_TIPO_CODBAR) FROM KORVA_FIN.TIPO_CODBAR");
        EXPECT_GT(novo, maiorTipo);
        // The bank is the destination, the description is the source's, and "-" stands for a null
        // default flag although type 1 has the flag set.
        EXPECT_EQ(texto("SELECT CODIGO_BANCO || '/' || DESCRICAO || '/' || NVL(TO_CHAR(CODIGO_BARRA_PADRAO), '-') "
                        "FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = " +
                        id(novo)),
                  std::to_string(c.destino) + "/BOLETO BRADESCO CARTEIRA 09/-");
        // Compares only the values that must be equal. Keys and bank are not in the text because
        // they differ in the copy, and the fixed order makes the sequence of insertion irrelevant.
        EXPECT_EQ(texto(kCampos + id(novo)), texto(std::string(kCampos) + "1"));
        // Counts the copied rows that have the destination bank and a key above the old highest
        // one. The number must match the source, so no row kept an old key or the source's bank.
        EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = " + id(novo) +
                        " AND CODIGO_BANCO = " + std::to_string(c.destino) + " AND SEQUENCIAL_CONFIG_BOLETO > " +
                        id(maiorCampo)),
                  conta("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 1"));
        EXPECT_GT(conta("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO"), campos);
        // Never the default: the destination's own default stays the one.
        EXPECT_TRUE(codbar::ExisteTipoCodBarPadrao(Variant(c.destino), Variant(novo)));
    }
    EXPECT_TRUE(boxes->shown().empty());
}

TEST_F(CodBar, CopyToNoBankOrThatFailsLeavesNothingBehind) {
    const char* const contagem =
        "SELECT (SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR) || '/' || "
        "(SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO) FROM DUAL";
    const std::string antes = texto(contagem);
    // The first two cases fail because no bank is found, the third because the database refuses a
    // field row. The third stays last, as its trigger is not removed and would affect a case after
    // it.
    const struct {
        const char* nome;
        const char* destino;
        const char* mensagem;
        bool falha;
    } cases[] = {
        {"no such bank", "9999", "Banco Destino informado (9999) não encontrado !\nInforme um Banco válido!", false},
        {"empty", "", "Banco Destino informado () não encontrado !", false},
        {"a field row refused", "341", "Problemas ao Copiar Tipo. Processo Cancelado!\n\ncampo recusado", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        // The trigger fires on the field rows, after the new type has already been inserted. The
        // unchanged type count below therefore shows that this insert was rolled back too.
        if (c.falha)
            host.exec(
                "CREATE TRIGGER TESTE_CAMPO_RECUSADO BEFORE INSERT ON KORVA_FIN__CONFIG_BOLETO "
                "BEGIN SELECT RAISE(ABORT, 'campo recusado'); END;");
        altera(237, [&](TF_Banco_Detalhe& d) {
            ASSERT_TRUE(d.Q_TipoCodBar.locate("ID_TIPO_CODBAR", Variant(1)));
            modal->then(
                [&](ui::Form& f) {
                    auto& k = dynamic_cast<TF_Copia_Config_Boleto&>(f);
                    redigita(k.edtBanco, c.destino);
                    // Queued before OK is clicked because the message comes during that click. An
                    // empty destination shows as () in it.
                    boxes->answer(ui::mrOk, c.mensagem);
                    k.B_OK->Click();
                    ui::testkit::processEvents();
                    EXPECT_TRUE(k.modalFinished());  // closed before the destination is checked
                },
                "TF_Copia_Config_Boleto");
            d.b_copiaTpCodBar->Click();
        });
        ASSERT_EQ(boxes->shown().size(), 1u);
        EXPECT_EQ(boxes->shown().front().caption, ".:: Advertência ::.");
        EXPECT_EQ(texto(contagem), antes);
        // After a failure the connection must be free of an open transaction, or later work would
        // join it unnoticed.
        EXPECT_FALSE(DataBase()->inTransaction());
        boxes->clear();
    }
}

TEST_F(CodBar, CopyServiceLeavesACallersTransactionToItsOwner) {
    const char* const copias = "SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 33";
    const double antes = conta(copias);
    db::Query exec;
    exec.setDatabase(DataBase());
    {
        // Opens the outer transaction first, so the copy's own guard finds one running and its
        // commit does not end it.
        db::TransactionGuard fora(*DataBase());
        codbar::copiaTipoCodBar(exec, Variant(33), Variant(33002));
        EXPECT_TRUE(DataBase()->inTransaction());
        // The copied type is visible before any commit because the count runs on the same
        // connection.
        EXPECT_EQ(conta(copias), antes + 1);
        // The caller gives up: the copy goes with its transaction.
    }
    // The outer guard left its block without a commit, so the copy is undone with it.
    EXPECT_EQ(conta(copias), antes);
    // A source that is no type copies nothing, and commits what it opened.
    codbar::copiaTipoCodBar(exec, Variant(33), Variant(999999));
    EXPECT_FALSE(DataBase()->inTransaction());
    EXPECT_EQ(conta(copias), antes);
    // The same call without an outer transaction now commits by itself, and the new type stays.
    codbar::copiaTipoCodBar(exec, Variant(33), Variant(33002));
    EXPECT_FALSE(DataBase()->inTransaction());
    EXPECT_EQ(conta(copias), antes + 1);
}

}  // namespace
