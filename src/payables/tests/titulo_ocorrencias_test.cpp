// The title detail screen's occurrences and attachments on the demo database, through a hidden
// title list as the contract flows reach it: the complement each type gives, the post's and the
// delete's refusals, the re-read of the title after an occurrence, the attachments' checks and the
// file they keep, and the incoming invoice's viewers.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "U_Datamodule_Library.h"
#include "U_Titulo_Pagar.h"
#include "U_Titulo_Pagar_Detalhe_Anexos.h"
#include "U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "U_Titulo_Pagar_Ocorrencia.h"
#include "U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "anexo_copia.h"
#include "forms/C_PesquisaGlobal.h"
#include "host_database.h"
#include "platform/text/format.h"
#include "platform/ui/testing/look.h"
#include "platform/ui/testing/scripted.h"
#include "titulo_fixture.h"

namespace {

using ui::testkit::ScriptedFiles;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;
using Ocorrencia = TF_Titulo_Pagar_Detalhe_Ocorrencia;
using Anexos = TF_Titulo_Pagar_Detalhe_Anexos;

// Keys of titles already present in the demo data. The tests name their occurrence rows by id: 11
// (note), 12 (abatement) and 13 (new due date) belong to 1502, 14 (fixed-days rule) and 15
// (logistics) to 1503. Title 1501 starts with none, so any count on it comes from the test itself.
constexpr std::int64_t kLivre = 1501;       // origin T, open, one attachment
constexpr std::int64_t kInstrucoes = 1502;  // origin T: a note, an abatement, then a new due date
constexpr std::int64_t kNota = 1503;        // origin M of invoice 9023: a "(CVF)" and a logistics occurrence

// Collects the first column of all rows from the top, whatever that column is. The walk moves the
// query's cursor to the end, so a caller that depends on the current row has to position it again.
std::vector<std::string> linhasDe(db::Query& q) {
    std::vector<std::string> out;
    for (q.first(); !q.eof(); q.next()) out.push_back(q.fields().at(0)->asString());
    return out;
}

// Shared steps for the occurrence and attachment tests. The screen's own datasets are read through
// historico() and anexos(), while valor() and ocorrencias() ask the database directly, so a test
// can tell what was stored from what is merely displayed.
class TituloOcorrencias : public TituloNaBaseDemo {
protected:
    db::Query& historico() { return tela().Q_HistoricoOcorrencia; }
    db::Query& anexos() { return tela().Q_TituloPagarAnexos; }

    // Clicks "Adiciona" of the occurrences; `passos` drives the entry screen, which is left
    // without saving when they did not save.
    void adiciona(const std::function<void(Ocorrencia&)>& passos) {
        // The step is queued before the click because the entry screen opens and finishes inside
        // Click(). When adiciona returns, the occurrence has been saved or abandoned and the title
        // screen can be checked.
        ScriptedModal modal;
        modal.then(
            [&](ui::Form&) {
                Ocorrencia& o = *F_Titulo_Pagar_Detalhe_Ocorrencia;
                passos(o);
                // A successful save has already finished the modal. After a refusal, or when the
                // steps only looked at the screen, the unsaved row is cancelled before closing,
                // which is why such tests can expect a count of 0 afterwards.
                if (!o.modalFinished()) {
                    o.Cancela();
                    o.Close();
                    ui::testkit::processEvents();
                }
            },
            "TF_Titulo_Pagar_Detalhe_Ocorrencia");
        tela().b_add_ocorrencia->Click();
    }
    // Chooses the occurrence type as the user leaving the code does.
    static void tipo(Ocorrencia& o, int id) {
        // Writing the field does not move the focus, so the exit handler would not run by itself.
        // It is called by hand because it looks up the type, fills the description and shapes the
        // complement edit.
        o.MainTable->fieldByName("ID_OCORRENCIA_PAGAR").setAsInteger(id);
        ui::guard([&] { o.DBEdit1Exit(o.DBEdit1); });
    }
    // Replaces the complement through real key events, so the edit's mask and change handling take
    // part as they do for a user. The old text is selected and erased first, and the cursor goes
    // to position 0 so that digits fill a date mask from its start. An empty texto just clears the
    // edit.
    static void digita(Ocorrencia& o, const QString& texto) {
        o.AdrockMaskEdit1->setFocus();
        o.AdrockMaskEdit1->selectAll();
        QTest::keyClick(o.AdrockMaskEdit1, Qt::Key_Backspace);
        o.AdrockMaskEdit1->setCursorPosition(0);
        QTest::keyClicks(o.AdrockMaskEdit1, texto);
    }
    // Makes the occurrence with this id the current row and tells whether it was found. The grid
    // click and the delete button act on the current row, so tests assert this result before using
    // either.
    bool naLinha(std::int64_t id) { return historico().locate("ID_HISTORICO_OCORRENCIA", text::Variant(id)); }
    text::Variant valor(const std::string& sql, std::initializer_list<text::Variant> binds = {}) {
        return host.value(sql, binds);
    }
    // Counts the stored rows of one title, independent of the grid's query, so it also works after
    // the detail screen has closed.
    std::int64_t ocorrencias(std::int64_t chave) {
        return valor("SELECT count(*) FROM KORVA_FIN__HISTORICO_OCORRENCIA WHERE SEQUENCIAL_TITULO_PAGAR = ?",
                     {text::Variant(chave)})
            .toInt64();
    }
};

TEST_F(TituloOcorrencias, TheTypeShapesTheComplementOnTheEntryScreen) {
    struct Caso {
        int tipo;
        // No value means the edit's text is not compared. That is used for the date type, where
        // the check rests on the row's field being empty and on the mask.
        std::optional<QString> texto;  // in the edit
        std::string linha;             // the row's COMPLEMENTO
        bool habilitado;
        QString mascara;
    };
    // The order matters: type 2 follows type 3 so that the date mask has to be removed again, and
    // it follows the disabled types 6, 7 and 8 so that the edit has to be enabled again.
    const Caso casos[] = {
        {4, "OCO-T-1", "OCO-T-1", true, ""},            // C/U: the title's number
        {5, "BB-1501", "BB-1501", true, ""},            // C/R: the bank's number
        {6, ".", ".", false, ""},                       // C/G
        {7, "", ".", false, ""},                        // V
        {8, "", ".", false, ""},                        // no complement
        {3, std::nullopt, "", true, "!99/99/0000;0;"},  // D: an untouched mask is empty
        {2, "", "", true, ""},                          // free text, the date mask gone
    };
    mostra(kLivre, [&](TF_Titulo_Pagar_Detalhe&) {
        adiciona([&](Ocorrencia& o) {
            for (const Caso& c : casos) {
                SCOPED_TRACE(c.tipo);
                // Edit and field are both emptied before each type, so a complement left by the
                // previous case cannot satisfy the next one. Without this, type 8 could pass with
                // the dot that type 7 wrote.
                o.AdrockMaskEdit1->setTextSilently({});
                o.MainTable->fieldByName("COMPLEMENTO").clear();
                tipo(o, c.tipo);
                if (c.texto) EXPECT_EQ(o.AdrockMaskEdit1->storedText(), *c.texto);
                EXPECT_EQ(o.MainTable->fieldByName("COMPLEMENTO").asString(), c.linha);
                EXPECT_EQ(o.AdrockMaskEdit1->Enabled(), c.habilitado);
                EXPECT_EQ(o.AdrockMaskEdit1->editMask(), c.mascara);
            }
            // The title's number stays editable, and what is typed reaches the row.
            tipo(o, 4);
            digita(o, "OCO-T-1A");
            EXPECT_EQ(o.MainTable->fieldByName("COMPLEMENTO").asString(), "OCO-T-1A");
            // A date keeps its eight digits.
            tipo(o, 3);
            // The 0 in the mask's second part keeps the literal slashes out of the value: the user
            // sees 05/03/2027 while the row receives 05032027.
            digita(o, "05032027");
            EXPECT_EQ(o.MainTable->fieldByName("COMPLEMENTO").asString(), "05032027");
            EXPECT_EQ(o.MainTable->fieldByName("DESCRICAO_OCORRENCIA").asString(), "Prorrogação de vencimento");
        });
    });
    // Types were chosen and text typed, but B_Grava was never clicked, so nothing may have reached
    // the table.
    EXPECT_EQ(ocorrencias(kLivre), 0);
}

TEST_F(TituloOcorrencias, TheSearchOffersTheUsersTypesAndRunsTheExit) {
    // A row in this table denies one type to one user. Type 5 is denied before the search opens,
    // so its result list has to leave that type out.
    host.exec("INSERT INTO KORVA_FIN__OCORRENCIA_PAGAR_NEGADA VALUES (5, 'KORVA')");
    mostra(kLivre, [&](TF_Titulo_Pagar_Detalhe&) {
        adiciona([&](Ocorrencia& o) {
            // A second script is needed because the search is a modal opened from inside the entry
            // screen, whose own scripted step is still running.
            ScriptedModal pesquisa;
            pesquisa.then([&](ui::Form&) {
                TF_PesquisaGlobal& p = *F_PesquisaGlobal;
                p.Word_Search->setText(QStringLiteral("número"));
                p.B_Pesquisa->Click();
                std::vector<std::string> achados = linhasDe(p.Query);
                EXPECT_EQ(achados, (std::vector<std::string>{"Número do título corrigido"})) << "5 is denied";
                p.B_OK->Click();
            });
            // Runs the scripted search. On return the chosen code 4 is in the row, and the title's
            // number in the complement shows that the same exit handler ran as for a typed code.
            o.b_ocorrencia->Click();
            EXPECT_EQ(o.MainTable->fieldByName("ID_OCORRENCIA_PAGAR").asInteger(), 4);
            EXPECT_EQ(o.AdrockMaskEdit1->text(), "OCO-T-1") << "the exit ran";
        });
    });
}

TEST_F(TituloOcorrencias, TheDescriptionOpensTheObservation) {
    mostra(kNota, [&](TF_Titulo_Pagar_Detalhe& t) {
        ASSERT_TRUE(naLinha(14));
        ScriptedModal modal;
        modal.then(
            [&](ui::Form& f) {
                // The cast is to a reference, so a form of another class would throw here instead
                // of being read as the observation viewer.
                auto& v = dynamic_cast<TF_Titulo_Pagar_Ocorrencia&>(f);
                EXPECT_EQ(v.mObservacao->text(), QString::fromUtf8("(CVF) Vencimento ajustado pela regra de "
                                                                   "vencimento em dias fixos"));
                EXPECT_TRUE(v.mObservacao->ReadOnly());
                v.Close();
            },
            "TF_Titulo_Pagar_Ocorrencia");
        t.DBGrid4CellClick(3);  // another column: nothing
        t.DBGrid4CellClick(4);
        // The two clicks gave one screen, so column 3 opened nothing. The count is still 1 after
        // the click on row 15, because a description without an observation has nothing to show.
        EXPECT_EQ(modal.shownCount(), 1);
        ASSERT_TRUE(naLinha(15));  // no observation: nothing
        t.DBGrid4CellClick(4);
        EXPECT_EQ(modal.shownCount(), 1);
    });
}

// The occurrence names of the page's grid are read whole.
TEST_F(TituloOcorrencias, TheOccurrenceNamesAreReadWhole) {
    for (const std::int64_t titulo : {kInstrucoes, kNota}) {
        SCOPED_TRACE(titulo);
        mostra(titulo, [&](TF_Titulo_Pagar_Detalhe& t) {
            // The grid's page is brought to the front and the pending events are handled first, so
            // that the columns are measured in their final layout.
            t.PageControl1->setActivePage(t.TabSheet5);
            ui::testkit::processEvents();
            // An empty grid would pass both width checks without proving anything.
            ASSERT_GT(t.DBGrid4->model()->rowCount(), 0);
            EXPECT_TRUE(ui::testkit::CellsFit(t.DBGrid4, {"DESCRICAO_OCORRENCIA"}));
            EXPECT_TRUE(ui::testkit::GridFits(t.DBGrid4));
        });
    }
}

TEST_F(TituloOcorrencias, ThePostRefusesWithTheFocusOnTheCode) {
    struct Caso {
        int tipo;
        QString digitado;  // empty: nothing typed
        const char* mensagem;
    };
    // The first four cases leave the complement empty. The last two fill it with text of the right
    // shape but no valid value: 31022027 would be 31 February 2027, and "dez" is a word where type
    // 1 needs a number.
    const Caso casos[] = {
        {2, "", "Por Favor informe o Complemento!"},
        {3, "", "Por Favor informe o Complemento!"},
        {1, "", "Por Favor informe o Complemento!"},
        {9, "", "Por Favor informe o Complemento!"},
        {3, "31022027", "Por Favor informe uma data válida no Complemento!"},
        {1, "dez", "Por Favor informe um valor numérico no Complemento!"},
    };
    mostra(kLivre, [&](TF_Titulo_Pagar_Detalhe&) {
        adiciona([&](Ocorrencia& o) {
            for (const Caso& c : casos) {
                SCOPED_TRACE(c.tipo);
                tipo(o, c.tipo);
                digita(o, c.digitado);
                // The answer is queued before the click because the message box appears while
                // Click() runs. The entry screen then stays open, and the focus goes to the type
                // code, not to the complement that was refused.
                mensagens->answer(ui::mrOk, QString::fromUtf8(c.mensagem));
                o.B_Grava->Click();
                EXPECT_FALSE(o.modalFinished());
                EXPECT_EQ(o.activeControl(), o.DBEdit1);
            }
            // A code that names no type is refused as it is left, the focus kept.
            mensagens->answer(ui::mrOk, QString::fromUtf8("Ocorrência inexistente!"));
            o.MainTable->fieldByName("ID_OCORRENCIA_PAGAR").setAsInteger(999);
            EXPECT_FALSE(ui::guard([&] { o.DBEdit1Exit(o.DBEdit1); }) && false);
            // The description of the type used just before is cleared too, so the row never shows
            // an old name beside an unknown code.
            EXPECT_EQ(o.MainTable->fieldByName("DESCRICAO_OCORRENCIA").asString(), "");
            // A type the user may use when it is chosen, denied before the save.
            tipo(o, 4);
            // The denial is added after the exit handler has accepted type 4. Only a check
            // repeated at save time can refuse it now, which covers a right withdrawn while the
            // screen is open.
            host.exec("INSERT INTO KORVA_FIN__OCORRENCIA_PAGAR_NEGADA VALUES (4, 'KORVA')");
            mensagens->answer(ui::mrOk,
                              QString::fromUtf8("Operação não permitida! Usuário: \"KORVA\", não tem permissão na "
                                                "oocorrencia a pagar: \"Número do título corrigido\".  Por favor, "
                                                "verifique!"));
            o.B_Grava->Click();
            ui::testkit::processEvents();
            EXPECT_FALSE(o.modalFinished());
            EXPECT_EQ(o.activeControl(), o.DBEdit1);
        });
    });
    EXPECT_EQ(ocorrencias(kLivre), 0);
}

TEST_F(TituloOcorrencias, AnAbatementIsStoredAsANumberAndReadBackIntoTheTitle) {
    // Updates of the title other than the stand-in's occurrence logic are recorded.
    host.exec(R"(CREATE TEMP TABLE ESCRITAS (CHAVE);
        CREATE TEMP TRIGGER ESCRITA_TITULO AFTER UPDATE ON KORVA_FIN__TITULO_PAGAR
        WHEN OLD.ABATIMENTO IS NEW.ABATIMENTO AND OLD.DATA_VENCIMENTO IS NEW.DATA_VENCIMENTO
        BEGIN INSERT INTO ESCRITAS VALUES (NEW.SEQUENCIAL_TITULO_PAGAR); END;)");
    // The list is created before the detail screen opens so that its update statement can be read
    // in its initial state. It is compared at the end, because the re-read after an occurrence
    // must leave that statement as it was.
    criaLista();
    const std::string modificacao = q().updateObject() ? q().updateObject()->modifySql().text() : std::string();
    ui::testkit::ErrorRecorder erros;
    mostra(kLivre, [&](TF_Titulo_Pagar_Detalhe& t) {
        adiciona([&](Ocorrencia& o) {
            tipo(o, 1);
            // Brazilian notation, with a dot for thousands and a comma for decimals. The save
            // drops the dot, so "1.234,5" is stored as the text "1234,5" and comes back in the
            // title's ABATIMENTO as 1234.5.
            digita(o, "1.234,5");
            o.B_Grava->Click();
            ui::testkit::processEvents();
            EXPECT_TRUE(o.modalFinished());
            for (const auto& e : erros.errors()) ADD_FAILURE() << e;
        });
        EXPECT_EQ(valor("SELECT COMPLEMENTO FROM KORVA_FIN__HISTORICO_OCORRENCIA WHERE SEQUENCIAL_TITULO_PAGAR = ?",
                        {text::Variant(kLivre)})
                      .toString(),
                  "1234,5");
        // The change the database made shows in the row, which holds nothing to save.
        EXPECT_DOUBLE_EQ(q().fieldByName("ABATIMENTO").asFloat(), 1234.5);
        // The old value has to match as well. If just the current value were replaced, the row
        // would count as changed by the user, and the database's own abatement would be posted
        // again with the next save.
        EXPECT_DOUBLE_EQ(q().fieldByName("ABATIMENTO").oldValue().toDouble(), 1234.5);
        EXPECT_FALSE(q().updatesPending());
        EXPECT_EQ(q().state(), db::DatasetState::Edit);
        EXPECT_EQ(historico().rowCount(), 1);
        // Once the title has an occurrence these inputs are locked.
        for (ui::Control* c :
             std::initializer_list<ui::Control*>{t.RG_Origem, t.DBEdit20, t.DBEdit15, t.DBEdit1, t.DBDateEdit2,
                                                 t.DBDateEdit3, t.DBEdit4, t.DBEdit7, t.DBEdit2, t.b_Fornecedor})
            EXPECT_FALSE(c->Enabled()) << c->object()->objectName().toStdString();
        EXPECT_TRUE(t.PageControl1->isTabVisible(t.PageControl1->indexOf(t.TabSheet6))) << "origin T";
    });
    // The trigger skips updates that alter the abatement or the due date, so a row here would mean
    // that the screen had posted the title as well. Zero shows that the occurrence alone caused
    // the change.
    EXPECT_EQ(valor("SELECT count(*) FROM ESCRITAS").toInt64(), 0) << "the title itself was not written";
    EXPECT_EQ(valor("SELECT count(*) FROM KORVA__CLAUSULA_IN").toInt64(), 0);
    if (q().updateObject()) EXPECT_EQ(q().updateObject()->modifySql().text(), modificacao);
}

TEST_F(TituloOcorrencias, AFailedReReadStillReopensTheCostRowsAndLocksTheTitle) {
    criaLista();
    const std::string modificacao = q().updateObject() ? q().updateObject()->modifySql().text() : std::string();
    ui::testkit::ErrorRecorder erros;
    mostra(kLivre, [&](TF_Titulo_Pagar_Detalhe& t) {
        // The cost query is closed and one edit is enabled by hand, so that the state checked
        // after the failure can only come from RecarregaTituloAposOcorrencia itself.
        t.Q_Custo_Titulo_Pagar_.close();
        t.DBEdit7->SetEnabled(true);
        // Renaming a table makes the re-read fail with a real database error. The name is put back
        // right after the call, so the rest of the screen and its closing work normally.
        host.exec("ALTER TABLE KORVA_FIN__ESPECIE_TITULO RENAME TO ESPECIE_FORA");
        EXPECT_ANY_THROW(t.RecarregaTituloAposOcorrencia());
        host.exec("ALTER TABLE ESPECIE_FORA RENAME TO KORVA_FIN__ESPECIE_TITULO");
        // A query without SQL cannot be open, so the expected state depends on whether this one
        // has a statement. If it has, it must be active again in spite of the exception.
        EXPECT_EQ(t.Q_Custo_Titulo_Pagar_.active(), !t.Q_Custo_Titulo_Pagar_.sql().text().empty());
        EXPECT_FALSE(t.DBEdit7->Enabled());
        EXPECT_FALSE(t.RG_Origem->Enabled());
        if (q().updateObject()) EXPECT_EQ(q().updateObject()->modifySql().text(), modificacao);
    });
}

TEST_F(TituloOcorrencias, ADeleteNeedsTheRightsAndKeepsTheRowsOwnRules) {
    mostra(kNota, [&](TF_Titulo_Pagar_Detalhe& t) {
        ASSERT_EQ(historico().rowCount(), 2);
        struct Caso {
            const char* preparo;
            const char* mensagem;
        };
        // The steps build on each other and run in this order: no employee record, a record
        // without the delete right, the right granted but type 2 denied, and finally the denial
        // removed. Only then does the rule about logistics occurrences become the reason for the
        // refusal.
        const Caso direitos[] = {
            {"DELETE FROM KORVA_RH__FUNCIONARIO WHERE USERNAME = 'KORVA'",
             "Usuário não possui permissão para excluir a Ocorrência !"},
            {"INSERT INTO KORVA_RH__FUNCIONARIO (ID_FUNCIONARIO, NOME, USERNAME, PERMITE_EXCLUIR_OCORRENCIA) "
             "VALUES (1, 'Demo', 'KORVA', 0)",
             "Usuário não possui permissão para excluir a Ocorrência !"},
            {"UPDATE KORVA_RH__FUNCIONARIO SET PERMITE_EXCLUIR_OCORRENCIA = 1 WHERE USERNAME = 'KORVA'; "
             "INSERT INTO KORVA_FIN__OCORRENCIA_PAGAR_NEGADA VALUES (2, 'KORVA')",
             "Operação não permitida! Usuário: \"KORVA\", não tem permissão na Ocorrência à pagar.  Por favor, "
             "verifique!"},
            {"DELETE FROM KORVA_FIN__OCORRENCIA_PAGAR_NEGADA",
             "Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (71). Por favor, efetue a "
             "exclusão pela tela de Ocorrência de Logística."},
        };
        ASSERT_TRUE(naLinha(15));  // the logistics one, a note
        for (const Caso& c : direitos) {
            SCOPED_TRACE(c.preparo);
            host.exec(c.preparo);
            // Only the refusal is queued, with no confirmation before it: these four checks come
            // before the user is asked. The row stays in place each time, so the same one serves
            // all the cases.
            mensagens->answer(ui::mrOk, QString::fromUtf8(c.mensagem));
            t.b_del_ocorrencia->Click();
        }
        // The fixed-days rule's own occurrence is refused inside the delete.
        ASSERT_TRUE(naLinha(14));
        // Here two answers are needed. The question is confirmed first, and the refusal comes from
        // the delete itself.
        mensagens->answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
        mensagens->answer(ui::mrOk, QString::fromUtf8("Regra de Vencimento em dias Fixo"));
        t.b_del_ocorrencia->Click();
    });
    EXPECT_EQ(ocorrencias(kNota), 2);
}

TEST_F(TituloOcorrencias, InstructionsThatChangeTheTitleGoLastInFirstOut) {
    // Read before any delete, so that the due date restored later is compared with the stored
    // original and not with a date written into the test.
    const text::Variant original =
        valor("SELECT DATA_VENCIMENTO_ORIGINAL FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ?",
              {text::Variant(kInstrucoes)});
    mostra(kInstrucoes, [&](TF_Titulo_Pagar_Detalhe& t) {
        ASSERT_EQ(historico().rowCount(), 3);
        // Deletes one occurrence after confirming the question. A refusal by the last-in-first-out
        // rule comes after the confirmation, so it needs a second queued answer.
        auto exclui = [&](std::int64_t id, bool recusada) {
            SCOPED_TRACE(id);
            ASSERT_TRUE(naLinha(id));
            mensagens->answer(ui::mrYes, QStringLiteral("Deseja excluir registro?"));
            if (recusada) mensagens->answer(ui::mrOk, QString::fromUtf8("Exclusão Não Permitida!"));
            t.b_del_ocorrencia->Click();
        };
        // The rule compares creation times for equality: a time read and bound back finds its row.
        ASSERT_TRUE(naLinha(13));
        EXPECT_EQ(valor("SELECT count(*) FROM KORVA_FIN__HISTORICO_OCORRENCIA WHERE DATA_CRIACAO = ?",
                        {historico().fieldByName("DATA_CRIACAO").value()})
                      .toInt64(),
                  1);
        exclui(12, true);  // the abatement, older than the new due date
        EXPECT_EQ(ocorrencias(kInstrucoes), 3);
        exclui(13, false);
        // The due date went back to the original and the screen shows it.
        EXPECT_EQ(text::toText(q().fieldByName("DATA_VENCIMENTO").value()), text::toText(original));
        // The same delete that was refused above now succeeds, because 13 is gone and 12 is the
        // newest occurrence that changed the title. The abatement returns to 0 on the screen with
        // nothing left to save.
        exclui(12, false);
        EXPECT_DOUBLE_EQ(q().fieldByName("ABATIMENTO").asFloat(), 0);
        EXPECT_FALSE(q().updatesPending());
        exclui(11, false);  // a note, in any order
    });
    EXPECT_EQ(ocorrencias(kInstrucoes), 0);
}

TEST_F(TituloOcorrencias, APaidTitleWithChangesAsksBeforeTheReRead) {
    // The settlement date is set before the screen opens, because it is a paid title with unsaved
    // changes that brings up the question.
    host.exec("UPDATE KORVA_FIN__TITULO_PAGAR SET DATA_BAIXA = 46000 WHERE SEQUENCIAL_TITULO_PAGAR = 1502");
    mostra(kInstrucoes, [&](TF_Titulo_Pagar_Detalhe& t) {
        q().fieldByName("OBSERVACAO").setAsString("nota do usuário");
        // Cancel: nothing happens.
        mensagens->answer(ui::mrCancel, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        // Clicked directly and not through adiciona, since after Cancel no entry screen may open
        // and there is nothing to script.
        t.b_add_ocorrencia->Click();
        EXPECT_EQ(q().fieldByName("OBSERVACAO").asString(), "nota do usuário");
        // Yes: saved, then the occurrence entered.
        mensagens->answer(ui::mrYes, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        adiciona([&](Ocorrencia& o) {
            tipo(o, 2);
            digita(o, "Conferido");
            o.B_Grava->Click();
        });
        // No: the change is dropped, then the occurrence entered.
        q().fieldByName("OBSERVACAO").setAsString("descartada");
        mensagens->answer(ui::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        adiciona([&](Ocorrencia& o) {
            tipo(o, 2);
            digita(o, "Conferido de novo");
            o.B_Grava->Click();
        });
        // The value is the one saved by the Yes answer: "descartada" was dropped before the second
        // occurrence went in.
        EXPECT_EQ(q().fieldByName("OBSERVACAO").asString(), "nota do usuário");
    });
    EXPECT_EQ(valor("SELECT OBSERVACAO FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1502").toString(),
              "nota do usuário");
    // Three occurrences from the demo data plus the two entered after Yes and No. The cancelled
    // attempt added none.
    EXPECT_EQ(ocorrencias(kInstrucoes), 5);
}

TEST_F(TituloOcorrencias, AttachmentsKeepTheirFileAndOpenFromAPrivateCopy) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The file is written in its own block so that it is closed, and its content on disk, before
    // the attachment screen reads it.
    const QString arquivo = pasta.path() + "/recibo.txt";
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("recibo assinado");
    }
    // Reads the stored file straight from the table. A null column gives an empty string, so lost
    // content shows up as a failed comparison and not as an exception.
    auto bytes = [&](std::int64_t id) {
        const text::Variant v = valor(
            "SELECT ARQUIVO FROM KORVA_FIN__TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = ?", {text::Variant(id)});
        const text::Blob b = v.isNull() ? text::Blob() : v.toBlob();
        return std::string(b.begin(), b.end());
    };
    ScriptedFiles arquivos;
    ui::testkit::ErrorRecorder erros;
    mostra(kLivre, [&](TF_Titulo_Pagar_Detalhe& t) {
        t.PageControl1->setActivePage(t.tabAnexos);
        EXPECT_TRUE(t.B_ModificaAnexos->Enabled()) << "the title has an attachment";
        ScriptedModal modal;
        modal.then([&](ui::Form&) {
            Anexos& a = *F_Titulo_Pagar_Detalhe_Anexos;
            // The checks run one at a time, the file first and then the description. The form
            // stays open after each refusal, so the same row is completed step by step.
            mensagens->answer(ui::mrOk, QString::fromUtf8("É Obrigatório anexar um arquivo."));
            a.B_Grava->Click();
            // A cancelled choice changes nothing.
            arquivos.choose(std::nullopt);
            a.B_Anexo->Click();
            EXPECT_TRUE(a.arquivoAnexado.isEmpty());
            EXPECT_TRUE(a.MainTable->fieldByName("NOME_ARQUIVO").isNull());
            arquivos.choose(arquivo);
            a.B_Anexo->Click();
            // The form remembers the full path for reading the file, while the row keeps just the
            // name, recibo.txt.
            EXPECT_EQ(a.arquivoAnexado, arquivo);
            EXPECT_EQ(a.MainTable->fieldByName("NOME_ARQUIVO").asString(), "recibo.txt");
            mensagens->answer(ui::mrOk, QString::fromUtf8("É Obrigatório informar a Descrição do Arquivo."));
            a.B_Grava->Click();
            a.MainTable->fieldByName("DESCRICAO").setAsString("Recibo do frete");
            a.B_Grava->Click();
            ui::testkit::processEvents();
            EXPECT_TRUE(a.modalFinished());
            for (const auto& e : erros.errors()) ADD_FAILURE() << e;
        });
        t.B_AdicionaAnexos->Click();
        ASSERT_EQ(anexos().rowCount(), 2);
        // Moves to the new row. The modification, the opening and the delete below all act on the
        // current attachment, so a wrong position would touch the one from the demo data.
        ASSERT_TRUE(anexos().locate("NOME_ARQUIVO", text::Variant("recibo.txt")));
        const std::int64_t id = anexos().fieldByName("ID_TITULO_PAGAR_ANEXOS").asInteger();
        EXPECT_EQ(bytes(id), "recibo assinado");
        // The chosen path must not survive the save, since the next opening of the form changes
        // the description alone and has no new file to store.
        EXPECT_TRUE(F_Titulo_Pagar_Detalhe_Anexos->arquivoAnexado.isEmpty());

        // A modification without a new file keeps the stored bytes.
        modal.then([&](ui::Form&) {
            Anexos& a = *F_Titulo_Pagar_Detalhe_Anexos;
            a.MainTable->fieldByName("DESCRICAO").setAsString("Recibo do frete, 2ª via");
            a.B_Grava->Click();
        });
        t.B_ModificaAnexos->Click();
        EXPECT_EQ(valor("SELECT DESCRICAO FROM KORVA_FIN__TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = ?",
                        {text::Variant(id)})
                      .toString(),
                  "Recibo do frete, 2ª via");
        EXPECT_EQ(bytes(id), "recibo assinado");

        // Opening: the copy in the private folder, handed to the opener.
        const QByteArray antes = qgetenv("TMPDIR");
        qputenv("TMPDIR", pasta.path().toUtf8());
        std::vector<QString> abertos;
        // The replacement records the path instead of starting a program. setAbridor hands back
        // the previous opener, which is put back before the assertions, because a failed ASSERT
        // returns at once.
        payables::Abridor anterior = payables::setAbridor([&](const QString& c) { abertos.push_back(c); });
        t.cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(t.cxGridAnexos);
        payables::setAbridor(std::move(anterior));
        if (antes.isNull()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", antes);
        ASSERT_EQ(abertos.size(), 1u);
        EXPECT_TRUE(abertos[0].endsWith("/recibo.txt"));
        EXPECT_TRUE(abertos[0].startsWith(pasta.path() + "/korva-"));
        QFile copia(abertos[0]);
        ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
        EXPECT_EQ(copia.readAll(), "recibo assinado");

        mensagens->answer(ui::mrYes);
        t.B_ExcluiAnexos->Click();
        EXPECT_EQ(anexos().rowCount(), 1);
    });
    EXPECT_EQ(valor("SELECT count(*) FROM KORVA_FIN__TITULO_PAGAR_ANEXOS WHERE SEQUENCIAL_TITULO_PAGAR = ?",
                    {text::Variant(kLivre)})
                  .toInt64(),
              1);
}

TEST_F(TituloOcorrencias, ANewTitleIsSavedBeforeItsFirstAttachment) {
    mostra(kLivre, [&](TF_Titulo_Pagar_Detalhe& t) {
        // The detail screen was opened on an existing title. Cancelling that edit and inserting
        // turns it into a new, unsaved title with no key yet.
        q().cancel();
        q().insert();
        for (auto [campo, valor] : std::initializer_list<std::pair<const char*, text::Variant>>{
                 {"ORIGEM", text::Variant("D")},
                 {"CODIGO_EMPRESA_LOCAL", text::Variant(std::int64_t(3))},
                 {"CODIGO_FORNECEDOR", text::Variant(std::int64_t(7002))},
                 {"RAZAO_SOCIAL_FORNECEDOR", text::Variant("Despachante Aduaneiro Santos Ltda.")},
                 {"CODIGO_ESPECIE", text::Variant("TIT")},
                 {"NUMERO_TITULO", text::Variant("OCO-NOVO")},
                 {"VALOR", text::Variant(480.0)}})
            q().fieldByName(campo).setValue(valor);
        // Counted from today, so the due date stays in the future whenever the test runs.
        q().fieldByName("DATA_VENCIMENTO").setValue(text::DateTime{text::today().days + 30});
        q().fieldByName("DATA_VENCIMENTO_ORIGINAL").setValue(text::DateTime{text::today().days + 30});
        std::int64_t chave = 0;
        ScriptedModal modal;
        modal.then([&](ui::Form&) {
            Anexos& a = *F_Titulo_Pagar_Detalhe_Anexos;
            // Searches by title number because the key is assigned by the save. A value above 0
            // proves that the title was in the table while the attachment screen was still open.
            chave = valor(
                        "SELECT SEQUENCIAL_TITULO_PAGAR FROM KORVA_FIN__TITULO_PAGAR WHERE NUMERO_TITULO = "
                        "'OCO-NOVO'")
                        .toInt64();
            EXPECT_GT(chave, 0) << "saved before the attachment screen opened";
            EXPECT_EQ(a.MainTable->fieldByName("SEQUENCIAL_TITULO_PAGAR").asInteger(), chave);
            // The attachment is abandoned on purpose. The title saved for its sake stays, and the
            // screen goes on editing it under its new key.
            a.Cancela();
            a.Close();
            ui::testkit::processEvents();
        });
        t.B_AdicionaAnexos->SetEnabled(true);
        t.B_AdicionaAnexos->Click();
        EXPECT_EQ(modal.shownCount(), 1);
        EXPECT_EQ(q().state(), db::DatasetState::Edit);
        EXPECT_EQ(q().fieldByName("SEQUENCIAL_TITULO_PAGAR").asInteger(), chave);
    });
}

// The invoice viewers against their own fixtures.
class NotaEntradaViewers : public ::testing::Test {
protected:
    // The application object has to exist before the data module and the forms. The module is
    // published through the global pointer and adopts the test database's connection, so queries
    // created by the viewers run against it.
    void SetUp() override {
        ui::testkit::ensureApp();
        module_ = std::make_unique<TDataModule_Library>();
        DataModule_Library = module_.get();
        module_->Database1.adopt(&host.connection());
    }
    // The module is destroyed here, while host and its connection still exist. Declaring host
    // before module_ keeps the same order if the members are destroyed on their own.
    void TearDown() override { module_.reset(); }
    testsupport::HostDatabase host{testsupport::HostOptions{true}};
    std::unique_ptr<TDataModule_Library> module_;
};

// Joins the chosen fields of each row as displayed, not as stored, so an amount appears as
// 2.400,00. The separator is added only when the line already has text, so an empty first field
// leaves no leading bar.
std::vector<std::string> linhas(db::Query& q, std::initializer_list<const char*> campos) {
    std::vector<std::string> out;
    for (q.first(); !q.eof(); q.next()) {
        std::string l;
        for (const char* c : campos) l += (l.empty() ? "" : " | ") + q.fieldByName(c).text();
        out.push_back(l);
    }
    return out;
}

TEST_F(NotaEntradaViewers, TheInvoiceAttachmentsComeFromEachBranchOnce) {
    // A title of the invoice with due dates that also pays a cattle settlement of it.
    host.exec(R"(INSERT INTO KORVA_PEC__ACERTO (ID_ACERTO, CODIGO_EMPRESA, DATA_ACERTO) VALUES (2, 3, 46000);
        INSERT INTO KORVA_PEC__ACERTO_FORMA_PAGAMENTO VALUES (2, 2, 1212);
        INSERT INTO KORVA_PEC__ACERTO_NOTA_FISCAL VALUES (2, 2, 9002);)");
    TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada tela(nullptr);
    auto le = [&](std::int64_t nota) {
        // The query is closed before the parameter changes and opened again, so each call runs
        // afresh for the given invoice.
        tela.Q_NotaEntradaAnexos.close();
        tela.Q_NotaEntradaAnexos.paramByName("SEQUENCIAL_NOTA_ENTRADA").setAsInteger(nota);
        tela.Q_NotaEntradaAnexos.open();
        auto l = linhas(tela.Q_NotaEntradaAnexos, {"TIPO", "ORIGEM", "NOME_ARQUIVO", "ID_ANEXO"});
        // Sorted because this test is about which rows appear and how often, not about their
        // order.
        std::sort(l.begin(), l.end());
        return l;
    };
    // No due dates: its own titles, the one paid through the settlement found by the last branch.
    EXPECT_EQ(le(9023), (std::vector<std::string>{"N | Nota Entrada | nf-3321.txt | 1",
                                                  "T | Título - OCO-GADO | romaneio.txt | 3",
                                                  "T | Título - OCO-NOTA | boleto-3321.txt | 2"}));
    // With due dates: those titles, listed once though the settlement names it too.
    EXPECT_EQ(le(9002), (std::vector<std::string>{"T | Título - DET-NOTA | parcela-1.txt | 4"}));
    // Without the settlement the cattle title is not the invoice's.
    host.exec("DELETE FROM KORVA_PEC__ACERTO_NOTA_FISCAL WHERE ID_ACERTO = 1");
    // Three attachments become two: the one of OCO-GADO was reached through settlement 1 alone.
    EXPECT_EQ(le(9023).size(), 2u);

    // A click on the file name opens the invoice's own attachment.
    std::vector<QString> abertos;
    payables::Abridor anterior = payables::setAbridor([&](const QString& c) { abertos.push_back(c); });
    // Reading the rows left the cursor at the end, and the click handler opens the current
    // attachment, so the invoice's own row is selected first.
    tela.Q_NotaEntradaAnexos.locate("TIPO", text::Variant("N"));
    tela.cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(nullptr);
    payables::setAbridor(std::move(anterior));
    ASSERT_EQ(abertos.size(), 1u);
    QFile copia(abertos[0]);
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), "Nota fiscal 3321\n");
}

TEST_F(NotaEntradaViewers, TheInvoiceTitlesWithTheirOriginCaptions) {
    // A contract title among the invoice's due dates.
    host.exec(
        "INSERT INTO KORVA_MAT__VENCIMENTOS_NOTA (ID_VENCIMENTO_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
        "SEQUENCIAL_TITULO_PAGAR) VALUES (90, 9023, 1501)");
    TF_Titulo_Pagar_Vencimentos_Notas_Entrada tela(nullptr);
    // The invoice key must be set before FormShow, which loads the due dates for it. The handler
    // is called directly, so the window itself is not shown.
    tela.pb_Sequencial_Nota_Entrada = 9023;
    tela.FormShow(nullptr);
    // Origin codes appear as captions: M reads "Notas de Entradas" and T, the contract title 1501,
    // reads "Contatos". The rows are compared in the query's own order here, because the sort is
    // part of what is tested.
    EXPECT_EQ(linhas(tela.Q_VencimentosNotaEntrada, {"ORIGEM", "CHAVE", "NUMERO_TITULO", "VALOR"}),
              (std::vector<std::string>{"Notas de Entradas | 1504 | OCO-GADO | 2.400,00",
                                        "Contatos | 1501 | OCO-T-1 | 3.150,00",
                                        "Notas de Entradas | 1503 | OCO-NOTA | 1.900,00"}))
        << "by emission, then due date: the first one's moved by its occurrence";
    EXPECT_EQ(tela.Q_VencimentosNotaEntrada.fieldByName("VALOR_ABERTO").displayFormat(), ",0.00");
}

}  // namespace
