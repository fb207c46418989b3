// The title detail screen on the demo database, reached through a hidden title list as the
// contract flows reach it: the origin items, the states a showing gives the controls, what one
// showing leaves for the next, the close's question, the read-only display that is never saved,
// the save button's checks and the unlink of incoming invoices held until the title is saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <memory>
#include <string>

#include "U_Datamodule_Library.h"
#include "U_Titulo_Pagar.h"
#include "host_database.h"
#include "platform/ui/testing/scripted.h"
#include "titulo_fixture.h"

namespace {

using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;

class TituloDetalhe : public TituloNaBaseDemo {
protected:
    // The list made hidden after the configuration is set, as a contract flow makes it.
    void criaLista() {
        lista = ui::createWith<TF_Titulo_Pagar>(nullptr, [](TF_Titulo_Pagar* f) { F_Titulo_Pagar = f; });
    }
    // Shows the title for alteration (ativa) or for viewing, running `durante` while it is shown.
    void mostra(std::int64_t chave, bool ativa, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& durante) {
        abre(chave);
        ScriptedModal modal;
        modal.then(
            [&](ui::Form&) {
                durante(tela());
                // A screen the case left open goes with its changes discarded.
                if (!tela().modalFinished()) {
                    if (q().inEditMode()) q().cancel();
                    fecha(tela());
                }
            },
            "TF_Titulo_Pagar_Detalhe");
        tela().AtivaOuDesativa = ativa;
        if (ativa) tela().AlteraRegistro(q());
        else tela().ShowModal();
        ASSERT_EQ(modal.shownCount(), 1);
    }
    // A modal screen closes once its events run.
    static void fecha(TF_Titulo_Pagar_Detalhe& t) {
        t.Close();
        ui::testkit::processEvents();
    }
    ui::Control& c(const char* nome) {
        auto* o = tela().findChild<QObject*>(nome);
        EXPECT_NE(o, nullptr) << nome;
        return *ui::control(o);
    }
    std::string gravado(std::int64_t chave, const char* coluna) {
        return host
            .value("SELECT " + std::string(coluna) + " FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ?",
                   {text::Variant(chave)})
            .toString();
    }
    int vencimentos(std::int64_t chave) {
        return static_cast<int>(
            host.value("SELECT COUNT(*) FROM KORVA_MAT__VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = ?",
                       {text::Variant(chave)})
                .toInt());
    }
};

constexpr std::int64_t kNotaEntrada = 1001;  // origin M, no approval
constexpr std::int64_t kContrato = 1002;     // origin T, visaed
constexpr std::int64_t kConversao = 1007;    // origin O
constexpr std::int64_t kFolha = 1008;        // origin L
constexpr std::int64_t kAvulso = 1010;       // origin D, no approval

TEST_F(TituloDetalhe, TheOriginItemsFollowTheAcademicModule) {
    struct Caso {
        int academico;
        QStringList codigos;
        int folha;
    };
    const Caso casos[] = {
        {1, {"M", "T", "A", "D", "P", "C", "O", "L"}, 7},
        {0, {"M", "T", "A", "D", "P", "O", "L"}, 6},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.academico);
        host.exec("UPDATE KORVA__CONFIG_KORVA SET UTILIZA_ACADEMICO = " + std::to_string(caso.academico));
        criaLista();
        ui::DBRadioGroup& g = *tela().RG_Origem;
        ASSERT_EQ(g.items().size(), caso.codigos.size());
        for (int i = 0; i < caso.codigos.size(); ++i) EXPECT_EQ(g.valueOf(i), caso.codigos[i]) << i;
        EXPECT_EQ(g.items()[caso.folha], "Folha Pagamento");
        EXPECT_FALSE(g.button(2)->isEnabled());  // "Adiantamento", as created

        // shown in edit: "Adiantamento" and "Folha Pagamento" never chosen, "Conversão" only for O
        mostra(kAvulso, true, [&](TF_Titulo_Pagar_Detalhe& t) {
            EXPECT_FALSE(t.RG_Origem->button(2)->isEnabled());
            EXPECT_FALSE(t.RG_Origem->button(caso.folha)->isEnabled());
            EXPECT_FALSE(t.RG_Origem->button(caso.folha - 1)->isEnabled());
            EXPECT_TRUE(t.RG_Origem->button(3)->isEnabled());
        });
        ui::destroy(lista);
        lista = nullptr;
    }
}

TEST_F(TituloDetalhe, TheShowingGivesEachTitleItsControls) {
    host.exec("UPDATE KORVA__CONFIG_KORVA SET APROVACAO_PAGAMENTO = 1");
    // read by the list when it is made: the company may not change approved or visaed titles
    host.exec("UPDATE KORVA_FIN__PARAMETROS SET ALTERA_TITULO_PAGAR = 0");
    // a title of origin O: the whole origin group disabled
    mostra(kConversao, true, [&](TF_Titulo_Pagar_Detalhe& t) { EXPECT_FALSE(t.RG_Origem->isEnabled()); });
    // payroll: the header and document fields disabled, the electronic-payment note editable
    mostra(kFolha, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        for (const char* n : {"DBEdit1", "DBEdit2", "DBEdit7", "DBDateEdit3", "edmObservacao", "RG_Origem", "b_Banco"})
            EXPECT_FALSE(c(n).Enabled()) << n;
        EXPECT_TRUE(t.edmObservacaoPagEletronico->isEnabled());
        EXPECT_FALSE(t.edmObservacaoPagEletronico->isReadOnly());
    });
    // a contract title: no "&Novo", saving first on the toolbar
    mostra(kContrato, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        EXPECT_TRUE(t.B_Novo->isHidden());
        EXPECT_FALSE(t.Novo1->isVisible());
        EXPECT_TRUE(t.Novo1->shortcut().isEmpty());
        t.adjustSize();
        EXPECT_LT(t.B_Grava->x(), t.B_Sair->x());
        EXPECT_LT(t.B_Sair->x(), t.b_parcela->x());
    });
    // shown only: species, supplier, dates, value and number disabled, both notes read-only,
    // nothing to save
    mostra(kContrato, false, [&](TF_Titulo_Pagar_Detalhe& t) {
        for (const char* n : {"DBEdit15", "DBEdit2", "DBDateEdit2", "DBDateEdit3", "DBEdit7", "DBEdit1",
                              "AdrockDBCalcEdit4", "B_Grava", "Grava1"})
            EXPECT_FALSE(c(n).Enabled()) << n;
        EXPECT_TRUE(t.edmObservacao->isReadOnly());
        EXPECT_TRUE(t.edmObservacaoPagEletronico->isReadOnly());
        EXPECT_TRUE(t.RG_Origem->ReadOnly());
    });
}

TEST_F(TituloDetalhe, ACurrencyWithPaymentsCannotChange) {
    host.exec(
        "INSERT INTO KORVA_FIN__PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR) "
        "VALUES (990001, 1010, 46000, 10)");
    mostra(kAvulso, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        EXPECT_FALSE(t.DBEdit4->isEnabled());
        EXPECT_FALSE(t.b_indice->isEnabled());
    });
    mostra(kNotaEntrada, true, [&](TF_Titulo_Pagar_Detalhe& t) { EXPECT_TRUE(t.DBEdit4->isEnabled()); });
}

TEST_F(TituloDetalhe, NothingOfATaxedTitleStaysForTheNextOne) {
    host.exec(
        "UPDATE KORVA_FIN__TITULO_PAGAR SET SEQUENCIAL_TRIBUTACAO_ENTRADA = 77 WHERE SEQUENCIAL_TITULO_PAGAR = 1010");
    mostra(kAvulso, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        EXPECT_TRUE(t.DBEdit2->isReadOnly());
        EXPECT_TRUE(t.DBEdit10->isReadOnly());
        EXPECT_FALSE(t.DBDateEdit3->isEnabled());
        EXPECT_FALSE(t.b_Banco->isEnabled());
        EXPECT_FALSE(t.SpeedButton1->isEnabled());
        EXPECT_TRUE(t.SpeedButton2->isEnabled());
        EXPECT_TRUE(t.b_add_ocorrencia->isEnabled());
        q().cancel();
        fecha(t);
    });
    // by "&Novo" on the same showing
    mostra(kAvulso, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        ASSERT_TRUE(t.DBEdit2->isReadOnly());
        t.B_Novo->Click();
        EXPECT_EQ(q().state(), db::DatasetState::Insert);
        EXPECT_FALSE(t.DBEdit2->isReadOnly());
        EXPECT_FALSE(t.DBEdit10->isReadOnly());
        EXPECT_TRUE(t.DBDateEdit3->isEnabled());
        // a new title has nothing open yet: its modality rows' opening leaves "Ad&iciona" disabled
        EXPECT_FALSE(t.SpeedButton1->isEnabled());
    });
    // by a second showing
    mostra(1009, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        for (ui::Control* e : std::initializer_list<ui::Control*>{t.DBEdit2, t.DBEdit10, t.DBEdit11})
            EXPECT_FALSE(e->ReadOnly()) << e->object()->objectName().toStdString();
        EXPECT_TRUE(t.DBDateEdit3->isEnabled());
        EXPECT_TRUE(t.b_Banco->isEnabled());
        EXPECT_TRUE(t.SpeedButton1->isEnabled());
        EXPECT_FALSE(t.altera_distribuicao);
        q().cancel();
        fecha(t);
    });
}

TEST_F(TituloDetalhe, TheCloseAsksAndDoesWhatTheAnswerSays) {
    const std::string antes = gravado(kAvulso, "OBSERVACAO");
    // Cancel keeps the screen with the row in edit; No discards and closes
    mostra(kAvulso, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        q().fieldByName("OBSERVACAO").setAsString("alterada");
        mensagens->answer(ui::mrCancel, "Dados alterados. Deseja gravar o registro?");
        fecha(t);
        EXPECT_FALSE(t.modalFinished());
        EXPECT_EQ(q().state(), db::DatasetState::Edit);
        EXPECT_EQ(q().fieldByName("OBSERVACAO").asString(), "alterada");
        mensagens->answer(ui::mrNo, "Dados alterados. Deseja gravar o registro?");
        fecha(t);
    });
    EXPECT_EQ(gravado(kAvulso, "OBSERVACAO"), antes);
    EXPECT_FALSE(q().inEditMode());

    // Yes with a save the database refuses: open, the error shown, the value kept
    host.exec(
        "CREATE TRIGGER recusa BEFORE UPDATE ON KORVA_FIN__TITULO_PAGAR BEGIN SELECT RAISE(ABORT, 'recusado'); END");
    ui::testkit::ErrorRecorder erros;
    mostra(kAvulso, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        q().fieldByName("OBSERVACAO").setAsString("alterada");
        mensagens->answer(ui::mrYes, "Dados alterados. Deseja gravar o registro?");
        fecha(t);
        EXPECT_FALSE(erros.errors().empty());
        EXPECT_EQ(q().state(), db::DatasetState::Edit);
        EXPECT_EQ(q().fieldByName("OBSERVACAO").asString(), "alterada");
        mensagens->answer(ui::mrNo);
        fecha(t);
    });
    EXPECT_EQ(gravado(kAvulso, "OBSERVACAO"), antes);
    host.exec("DROP TRIGGER recusa");

    // Yes saves
    mostra(kAvulso, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        q().fieldByName("OBSERVACAO").setAsString("alterada");
        mensagens->answer(ui::mrYes, "Dados alterados. Deseja gravar o registro?");
        fecha(t);
    });
    EXPECT_EQ(gravado(kAvulso, "OBSERVACAO"), "alterada");
}

TEST_F(TituloDetalhe, ATitleOnlyShownIsNeverSaved) {
    const std::string antes = gravado(kContrato, "OBSERVACAO");
    mostra(kContrato, false, [&](TF_Titulo_Pagar_Detalhe& t) {
        q().edit();
        q().fieldByName("OBSERVACAO").setAsString("por quem só olha");
        t.B_Grava->Click();
        t.SpeedButton1->Click();
        t.Grava1->trigger();
        fecha(t);  // no question: nothing is scripted for one
    });
    EXPECT_EQ(gravado(kContrato, "OBSERVACAO"), antes);
    EXPECT_FALSE(q().inEditMode());
}

TEST_F(TituloDetalhe, SavingNeedsANumberAndASpecies) {
    struct Caso {
        const char* coluna;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"NUMERO_TITULO", "Numero do Titulo Precisa Ser Preenchido !"},
        {"CODIGO_ESPECIE", "Espécie de Título não permitida para o usuário! Por favor, verifique!"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.coluna);
        mostra(kAvulso, true, [&](TF_Titulo_Pagar_Detalhe& t) {
            q().fieldByName(caso.coluna).clear();
            mensagens->answer(ui::mrOk, caso.mensagem);
            t.B_Grava->Click();
            EXPECT_EQ(q().state(), db::DatasetState::Edit);
            mensagens->answer(ui::mrNo);
            fecha(t);
        });
    }
    EXPECT_EQ(gravado(kAvulso, "NUMERO_TITULO"), "FRETE-AVULSO");
}

TEST_F(TituloDetalhe, TheSalesOrderShowsForATitleCompensatedByReceipts) {
    // 1214 was settled against receipts; 1210 only has a cheque requested
    mostra(1214, true, [&](TF_Titulo_Pagar_Detalhe& t) { EXPECT_FALSE(t.pnlOrdemVenda->isHidden()); });
    mensagens->answer(ui::mrOk, "pedido de cheque");
    mostra(1210, true, [&](TF_Titulo_Pagar_Detalhe& t) { EXPECT_TRUE(t.pnlOrdemVenda->isHidden()); });
}

TEST_F(TituloDetalhe, TheCloseKeepsATitleDueTooSoonForItsBudget) {
    // DET-PRAZO: 12 days from issue to due date, a cost row whose budget code asks 20
    mostra(1218, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        q().fieldByName("OBSERVACAO").setAsString("alterada");
        // the question saves it first, so no change is left for the budget's minimum to count
        mensagens->answer(ui::mrYes, "Dados alterados. Deseja gravar o registro?");
        fecha(t);
        EXPECT_TRUE(t.modalFinished());
    });
    EXPECT_EQ(gravado(1218, "OBSERVACAO"), "alterada");

    // the local company's own minimum is checked at every close
    host.exec("UPDATE KORVA_FIN__PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 30 WHERE CODIGO_EMPRESA = 3");
    mostra(1218, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        t.PageControl1->setActivePage(t.TabSheet3);
        mensagens->answer(ui::mrOk, "O prazo de vencimento deve ser maior que 30 dias!");
        fecha(t);
        EXPECT_FALSE(t.modalFinished());
        EXPECT_EQ(t.PageControl1->activePage(), t.TabSheet1);
        host.exec("UPDATE KORVA_FIN__PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 5 WHERE CODIGO_EMPRESA = 3");
        fecha(t);
        EXPECT_TRUE(t.modalFinished());
    });
}

TEST_F(TituloDetalhe, InstalmentsNeedAValue) {
    mostra(kAvulso, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        q().fieldByName("VALOR").clear();
        mensagens->answer(ui::mrOk, "Valor deve ser digitado !");
        t.b_parcela->Click();
        EXPECT_EQ(t.activeControl(), t.DBEdit4);         // the currency, as the screen always did
        EXPECT_EQ(q().state(), db::DatasetState::Edit);  // nothing saved
    });
}

TEST_F(TituloDetalhe, ACheckAlreadyRequestedIsAnnouncedAtEveryShowing) {
    host.exec("UPDATE KORVA_FIN__TITULO_PAGAR SET PEDIDO_CHEQUE = 1 WHERE SEQUENCIAL_TITULO_PAGAR = 1010");
    for (int vez = 0; vez < 2; ++vez) {
        mensagens->answer(ui::mrOk, "ATENÇÃO: Já foi efetuado um pedido de cheque para este título !");
        mostra(kAvulso, true, [&](TF_Titulo_Pagar_Detalhe& t) {
            q().cancel();
            fecha(t);
        });
    }
}

TEST_F(TituloDetalhe, Pictures) {
    abre(kAvulso);
    ScriptedModal modal;
    modal.then(
        [&](ui::Form&) {
            TF_Titulo_Pagar_Detalhe& t = tela();
            ui::testkit::processEvents();
            EXPECT_TRUE(ui::testkit::ShowsWindow(ui::testkit::screenshot(&t, "titulo_detalhe_novo"), &t,
                                                 {t.DBEdit20, t.RG_Origem, t.DBEdit7, t.pgcObservacao, t.b_parcela}));
            q().cancel();
            fecha(t);
        },
        "TF_Titulo_Pagar_Detalhe");
    tela().AtivaOuDesativa = true;
    tela().NovoRegistro(q());
    mostra(kContrato, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        ui::testkit::processEvents();
        EXPECT_TRUE(ui::testkit::ShowsWindow(ui::testkit::screenshot(&t, "titulo_detalhe_contrato"), &t,
                                             {t.DBEdit1, t.DBEdit2, t.B_Grava, t.PageControl1}));
    });
}

// The title's incoming invoices are unlinked with its save, or not at all.
class DesvinculoNotas : public TituloDetalhe {
protected:
    void SetUp() override {
        TituloDetalhe::SetUp();
        host.exec(
            "INSERT INTO KORVA_MAT__NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
            "NOTA_ENTRADA, VALOR_TOTAL) VALUES (555, 1, 7001, 555, 200);"
            "UPDATE KORVA_FIN__TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 555 WHERE SEQUENCIAL_TITULO_PAGAR = 1001;"
            "INSERT INTO KORVA_MAT__VENCIMENTOS_NOTA (ID_VENCIMENTO_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
            "SEQUENCIAL_TITULO_PAGAR, DATA_VENCIMENTO, VALOR) VALUES (9001, 555, 1001, 46100, 100), "
            "(9002, 555, 1001, 46130, 100)");
    }
    // Moves the origin to "Outras Despesas", answering the unlink question.
    void escolheOutrasDespesas(TF_Titulo_Pagar_Detalhe& t, int resposta) {
        t.RG_OrigemEnter(t.RG_Origem);
        t.RG_Origem->setItemIndexSilently(3);
        q().fieldByName("ORIGEM").setAsString("D");
        mensagens->answer(resposta, "As notas relacionadas ao título serão excluidas!");
        t.RG_OrigemClick(t.RG_Origem);
    }
};

TEST_F(DesvinculoNotas, YesThenASavedTitleUnlinksAndStoresTheOriginTogether) {
    mostra(kNotaEntrada, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        escolheOutrasDespesas(t, ui::mrYes);
        EXPECT_EQ(vencimentos(kNotaEntrada), 2);  // nothing written yet
        mensagens->answer(ui::mrYes, "Dados alterados. Deseja gravar o registro?");
        fecha(t);
    });
    EXPECT_EQ(vencimentos(kNotaEntrada), 0);
    EXPECT_EQ(gravado(kNotaEntrada, "ORIGEM"), "D");
    EXPECT_EQ(gravado(kNotaEntrada, "SEQUENCIAL_NOTA_ENTRADA"), "");
}

TEST_F(DesvinculoNotas, NoAtTheCloseOrARefusedSaveUnlinksNothing) {
    mostra(kNotaEntrada, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        escolheOutrasDespesas(t, ui::mrYes);
        mensagens->answer(ui::mrNo, "Dados alterados. Deseja gravar o registro?");
        fecha(t);
    });
    EXPECT_EQ(vencimentos(kNotaEntrada), 2);
    EXPECT_EQ(gravado(kNotaEntrada, "ORIGEM"), "M");

    host.exec(
        "CREATE TRIGGER recusa BEFORE UPDATE ON KORVA_FIN__TITULO_PAGAR WHEN NEW.ORIGEM = 'D' BEGIN "
        "SELECT RAISE(ABORT, 'recusado'); END");
    ui::testkit::ErrorRecorder erros;
    mostra(kNotaEntrada, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        escolheOutrasDespesas(t, ui::mrYes);
        mensagens->answer(ui::mrYes, "Dados alterados. Deseja gravar o registro?");
        fecha(t);
        EXPECT_FALSE(erros.errors().empty());
        EXPECT_EQ(q().fieldByName("ORIGEM").asString(), "M");  // back to the invoices' origin
        mensagens->answer(ui::mrNo);
        fecha(t);
    });
    EXPECT_EQ(vencimentos(kNotaEntrada), 2);
    EXPECT_EQ(gravado(kNotaEntrada, "ORIGEM"), "M");
    EXPECT_EQ(gravado(kNotaEntrada, "SEQUENCIAL_NOTA_ENTRADA"), "555");
}

TEST_F(DesvinculoNotas, NoToTheQuestionRestoresTheOriginAndWritesNothing) {
    mostra(kNotaEntrada, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        escolheOutrasDespesas(t, ui::mrNo);
        EXPECT_EQ(t.RG_Origem->itemIndex(), 0);
        EXPECT_EQ(q().fieldByName("ORIGEM").asString(), "M");
        q().cancel();
        fecha(t);
    });
    EXPECT_EQ(vencimentos(kNotaEntrada), 2);
}

// --- amounts in their format, controls that follow the origin ----------------------------------

enum class Modo { Exibe, Edita, Insere };

// What a control shows: an edit's text, a label's caption.
std::string mostrado(QObject* o) {
    if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text().toStdString();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text().toStdString();
    ADD_FAILURE() << "no text of " << (o ? o->objectName().toStdString() : "nothing");
    return {};
}

// A bound control shows its field's display format in every state of the title's dataset and
// however the screen shows the title: only shown (an approved title, the contract's automatic
// title), put into edit, or new; on the tab "Documento" and on the pages' totals. The formats are
// given after the queries open, which the controls must still show.
TEST_F(TituloDetalhe, AmountsShowTheirFormatInEveryModeOfTheScreen) {
    struct Caso {
        const char* tela;
        std::int64_t chave;
        Modo modo;
        const char* controle;
        const char* texto;
    };
    const Caso casos[] = {
        {"Documento, only shown", kAvulso, Modo::Exibe, "DBEdit7", "1.380,00"},
        {"Documento, only shown", kAvulso, Modo::Exibe, "DBEdit8", "15,00"},
        {"Documento, only shown", kAvulso, Modo::Exibe, "DBEdit9", "1,20"},
        {"Documento, in edit", kAvulso, Modo::Edita, "DBEdit7", "1.380,00"},
        {"Documento, in edit", kAvulso, Modo::Edita, "DBEdit9", "1,20"},
        // The demo writes this title's value from the days its ACE has run: read as stored.
        {"Documento, the ACE's automatic title only shown", 3, Modo::Exibe, "DBEdit7", nullptr},
        {"Documento, a new title", 0, Modo::Insere, "DBEdit7", "0,00"},
        {"Documento, a new title", 0, Modo::Insere, "DBEdit8", "0,00"},
        {"Compensação, only shown", 1657, Modo::Exibe, "DBText30", "3.000,00"},
        {"Compensação, only shown", 1657, Modo::Exibe, "DBText31", "0,00"},
        {"Compensação, only shown", 1657, Modo::Exibe, "DBText32", "0,00"},
        {"Compensação, only shown", 1657, Modo::Exibe, "DBText33", "3.000,00"},
        {"Compensação, in edit", 1657, Modo::Edita, "DBText33", "3.000,00"},
        {"Títulos de Adiantamento, only shown", 1662, Modo::Exibe, "DBText37", "900,00"},
        {"Títulos de Adiantamento, in edit", 1662, Modo::Edita, "DBText37", "900,00"},
        {"Conversão, only shown", 1666, Modo::Exibe, "DBText36", "1.400,00"},
        {"Conversão, in edit", 1666, Modo::Edita, "DBText36", "1.400,00"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.tela) + " " + caso.controle);
        const std::string esperado =
            caso.texto ? caso.texto
                       : QLocale(QLocale::Portuguese, QLocale::Brazil)
                             .toString(host.value("SELECT VALOR FROM KORVA_FIN__TITULO_PAGAR "
                                                  "WHERE SEQUENCIAL_TITULO_PAGAR = ?",
                                                  {text::Variant(caso.chave)})
                                           .toDouble(),
                                       'f', 2)
                             .toStdString();
        auto confere = [&](TF_Titulo_Pagar_Detalhe& t) {
            EXPECT_EQ(mostrado(t.findChild<QObject*>(caso.controle)), esperado);
        };
        if (caso.modo == Modo::Insere) {
            TituloNaBaseDemo::criaLista();
            q().close();
            q().paramByName("CHAVE").setAsInteger(-1);
            q().open();
            ScriptedModal modal;
            modal.then(
                [&](ui::Form&) {
                    confere(tela());
                    q().cancel();
                    fecha(tela());
                },
                "TF_Titulo_Pagar_Detalhe");
            tela().AtivaOuDesativa = true;
            tela().NovoRegistro(q());
            ASSERT_EQ(modal.shownCount(), 1);
            continue;
        }
        mostra(caso.chave, caso.modo == Modo::Edita, confere);
    }
}

// The controls that follow the origin are set from the title shown and from every row the list
// moves to, not only when the user picks an origin: a supplier-contract title (origin "T", no
// exchange contract) shows its contract field, and the tab "Nota Entrada" is there for "M", "T"
// and "A" only, whatever title was shown before.
TEST_F(TituloDetalhe, TheControlsThatFollowTheOriginFollowTheTitleShown) {
    struct Caso {
        const char* nome;
        std::int64_t chave;
        bool contrato, notas;
    };
    const Caso casos[] = {
        {"a supplier-contract title", kContrato, true, true},
        {"a loose expense", kAvulso, false, false},
        {"the supplier-contract title again", kContrato, true, true},
        {"a conversion", kConversao, false, false},
        {"an incoming-invoice title", kNotaEntrada, false, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        mostra(caso.chave, false, [&](TF_Titulo_Pagar_Detalhe& t) {
            EXPECT_EQ(!t.DBEdit18->isHidden(), caso.contrato);
            EXPECT_EQ(!t.findChild<QWidget*>("Label40")->isHidden(), caso.contrato);
            EXPECT_EQ(t.PageControl1->isTabVisible(t.PageControl1->indexOf(t.TabSheet6)), caso.notas);
        });
    }
    // The list's rows, the detail not shown: each row sets them as well.
    criaLista();
    q().close();
    q().paramByName("CHAVE").setAsInteger(0);
    q().paramByName("EMPRESA").setAsInteger(0);
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q().paramByName(p).setAsString("S");
    q().open();
    for (std::int64_t chave : {kContrato, kAvulso, kContrato}) {
        ASSERT_TRUE(q().locate("SEQUENCIAL_TITULO_PAGAR", text::Variant(chave)));
        EXPECT_EQ(!tela().DBEdit18->isHidden(), chave == kContrato) << chave;
    }
}

}  // namespace
