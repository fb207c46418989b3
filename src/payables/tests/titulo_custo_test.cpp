// The tab "Distribuição Financeira" of the title detail screen and its entry screen, on the demo
// database: a new row's value, the close against the title's value, the warning after a deletion,
// the user's rights at the buttons, what the ledger account does to the entry screen's cost
// object, the lookups that refuse to be left, the incoming nota's rows generated only after a save
// that went through, and the inclusion of a distribution table.
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "U_Datamodule_Library.h"
#include "U_Titulo_Pagar.h"
#include "U_Titulo_Pagar_Detalhe_Custo.h"
#include "forms/C_DetailComum.h"
#include "host_database.h"
#include "platform/text/format.h"
#include "platform/text/variant.h"
#include "platform/ui/testing/look.h"
#include "platform/ui/testing/scripted.h"
#include "titulo_fixture.h"

namespace {

using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;

constexpr std::int64_t kRateio = 1220;      // species NF, 1,000.00 with one row of 600.00 (4101, object 1)
constexpr std::int64_t kNota = 1219;        // origin M, nota 9003 whose costs the nota keeps
constexpr std::int64_t kDuasLinhas = 1204;  // 2,300.00 in rows of 1,500.00 and 800.00
constexpr std::int64_t kSemLinhas = 1009;   // 640.00, no rows
constexpr std::int64_t kVisado = 1002;      // visaed, of a supplier contract

class TituloCusto : public TituloNaBaseDemo {
protected:
    TF_Titulo_Pagar_Detalhe_Custo& entrada() { return *F_Titulo_Pagar_Detalhe_Custo; }
    db::Query& custos() { return tela().Q_Custo_Titulo_Pagar_; }

    // Shows the title for alteration, running `durante` on it; a screen left open is closed with
    // nothing more written or checked.
    void mostra(std::int64_t chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& durante) {
        abre(chave);
        ScriptedModal modal;
        modal.then(
            [&](ui::Form&) {
                durante(tela());
                if (!tela().modalFinished()) {
                    if (q().inEditMode()) q().cancel();
                    tela().AtivaOuDesativa = false;
                    tela().Close();
                    ui::testkit::processEvents();
                }
            },
            "TF_Titulo_Pagar_Detalhe");
        tela().AtivaOuDesativa = true;
        tela().AlteraRegistro(q());
        ASSERT_EQ(modal.shownCount(), 1);
    }
    // Opens the entry screen through `abre` (a button of the tab) and runs `durante` on it.
    void naEntrada(const std::function<void()>& abre,
                   const std::function<void(TF_Titulo_Pagar_Detalhe_Custo&)>& durante) {
        ScriptedModal modal;
        modal.then([&](ui::Form&) { durante(entrada()); }, "TF_Titulo_Pagar_Detalhe_Custo");
        abre();
        EXPECT_EQ(modal.shownCount(), 1);
    }
    // Leaves the entry screen without saving.
    void sai(TF_Titulo_Pagar_Detalhe_Custo& e) {
        if (detailbase::hasUnsavedChanges(*e.MainTable)) mensagens->answer(ui::mrNo, "Deseja gravar");
        e.B_Sair->Click();
        ui::testkit::processEvents();
    }
    // Types into an edit and leaves it as Tab does; false when the leave was refused.
    bool digita(ui::Form& f, QLineEdit* e, const QString& texto) {
        ui::SetFocus(e);
        e->selectAll();
        QTest::keyClicks(e, texto);
        const bool saiu = f.SelectNext();
        ui::testkit::processEvents();
        return saiu;
    }
    double soma(std::int64_t chave) {
        return text::toFloat(host.value(
            "SELECT COALESCE(SUM(VALOR), 0) FROM KORVA_FIN__CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ?",
            {text::Variant(chave)}));
    }
    std::int64_t linhas(std::int64_t chave) {
        return host
            .value("SELECT COUNT(*) FROM KORVA_FIN__CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = ?",
                   {text::Variant(chave)})
            .toInt64();
    }
    void unificado(bool sim) {
        host.exec(std::string("UPDATE KORVA__CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = ") + (sim ? "1" : "0"));
    }
};

const QString kFaltaRateio = "O total do rateio custo ( 600,00 ) não confere com o \nvalor do título ( 1.000,00 ) !";

// The entry screen as it is read: "A Distribuir" apart from its amount, nothing cut.
TEST_F(TituloCusto, TheEntryScreenReadsWhole) {
    mostra(kRateio, [&](TF_Titulo_Pagar_Detalhe& t) {
        naEntrada([&] { t.b_adiciona->Click(); },
                  [&](TF_Titulo_Pagar_Detalhe_Custo& e) {
                      ui::testkit::processEvents();
                      EXPECT_EQ(e.DBText12->text(), "400,00");
                      EXPECT_LE(e.width(), 1366);
                      EXPECT_LE(e.height(), 768);
                      EXPECT_TRUE(ui::testkit::LooksRight(&e));
                      sai(e);
                  });
    });
}

TEST_F(TituloCusto, ANewRowTakesWhatIsLeftAndTheCloseWantsItAll) {
    // the whole value when there is no row yet
    mostra(kSemLinhas, [&](TF_Titulo_Pagar_Detalhe& t) {
        naEntrada([&] { t.b_adiciona->Click(); },
                  [&](TF_Titulo_Pagar_Detalhe_Custo& e) {
                      EXPECT_DOUBLE_EQ(e.MainTable->fieldByName("VALOR").asFloat(), 640.00);
                      sai(e);
                  });
    });
    mensagens->clear();
    mostra(kRateio, [&](TF_Titulo_Pagar_Detalhe& t) {
        // 400.00 short is refused at the close, which stays open
        mensagens->answer(ui::mrOk, kFaltaRateio);
        t.Close();
        ui::testkit::processEvents();
        EXPECT_FALSE(t.modalFinished());
        EXPECT_TRUE(q().inEditMode());
        naEntrada([&] { t.b_adiciona->Click(); },
                  [&](TF_Titulo_Pagar_Detalhe_Custo& e) {
                      EXPECT_DOUBLE_EQ(e.MainTable->fieldByName("VALOR").asFloat(), 400.00);
                      EXPECT_EQ(e.DBText12->text(), "400,00");
                      e.MainTable->fieldByName("CODIGO_EMPENHO").setAsInteger(4101);
                      e.MainTable->fieldByName("CODIGO_OBJETO_CUSTO").setAsInteger(2);
                      e.B_Grava->Click();
                      ui::testkit::processEvents();
                      EXPECT_TRUE(e.modalFinished());
                  });
        EXPECT_EQ(custos().rowCount(), 2);
        EXPECT_EQ(t.DBText12->text(), "0,00");
        t.Close();
        ui::testkit::processEvents();
        EXPECT_TRUE(t.modalFinished());
    });
    EXPECT_DOUBLE_EQ(soma(kRateio), 1000.00);
    EXPECT_EQ(mensagens->texts(), QStringList{kFaltaRateio});
}

TEST_F(TituloCusto, DeletingWarnsOfWhatIsLeft) {
    struct Caso {
        std::int64_t titulo;
        QString aviso;
    };
    const Caso casos[] = {
        {kDuasLinhas, "Atenção! Faltam 1500 a serem distribuídos na apuração dos custos!!!"},
        {kRateio, "Atenção! Faltam 1000 a serem distribuídos na apuração dos custos!!!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        const std::int64_t antes = linhas(c.titulo);
        mostra(c.titulo, [&](TF_Titulo_Pagar_Detalhe& t) {
            // the rows come by cost object, the one without last; the title's value is left when
            // none remains
            mensagens->answer(ui::mrYes, "Deseja excluir registro?").answer(ui::mrOk, c.aviso);
            t.b_exclui->Click();
        });
        EXPECT_EQ(linhas(c.titulo), antes - 1);
    }
    EXPECT_EQ(
        host.value("SELECT COUNT(*) FROM KORVA_FIN__CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = 1").toInt64(), 0);
}

TEST_F(TituloCusto, TheRightsAreAskedAtEveryButton) {
    struct Caso {
        const char* nome;
        bool direito;
        bool aprovacao;
        std::int64_t titulo;
        QString recusa;
    };
    const Caso casos[] = {
        {"without the right", false, false, kRateio,
         "Usuário não possui permissão para %1 a Distribuição Financeira !"},
        {"a visaed title", true, true, kVisado,
         "Usuário não possui permissão para %1 a Distribuição Financeira de Títulos Aprovados ou Vistados !"},
    };
    host.setUser("ANALISTA");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        host.exec(std::string("UPDATE KORVA_RH__FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = ") +
                  (c.direito ? "1" : "0") + " WHERE USERNAME = 'ANALISTA'");
        host.exec(std::string("UPDATE KORVA__CONFIG_KORVA SET APROVACAO_PAGAMENTO = ") + (c.aprovacao ? "1" : "0"));
        const std::int64_t antes = linhas(c.titulo);
        mostra(c.titulo, [&](TF_Titulo_Pagar_Detalhe& t) {
            using Botao = void (TF_Titulo_Pagar_Detalhe::*)(QObject*);
            for (auto [botao, verbo] :
                 {std::pair<Botao, const char*>{&TF_Titulo_Pagar_Detalhe::b_adicionaClick, "adicionar"},
                  {&TF_Titulo_Pagar_Detalhe::b_modificaClick, "alterar"},
                  {&TF_Titulo_Pagar_Detalhe::b_excluiClick, "excluir"}}) {
                mensagens->answer(ui::mrOk, c.recusa.arg(verbo));
                // refused whatever state the buttons are in
                EXPECT_THROW((t.*botao)(nullptr), db::Abort) << verbo;
            }
        });
        EXPECT_EQ(linhas(c.titulo), antes);
        EXPECT_EQ(mensagens->shown().size(), 3u);
        mensagens->clear();
        ui::destroy(lista);
        lista = nullptr;
    }
}

TEST_F(TituloCusto, TheLedgerAccountFillsOrLocksTheCostObject) {
    struct Caso {
        std::int64_t empenho;
        std::optional<std::int64_t> objeto;  // the row's afterwards
        bool livre;
    };
    const Caso casos[] = {
        {4102, 3, false},             // a cost centre with its one object
        {4101, 3, true},              // three objects: the row keeps what it had
        {4103, std::nullopt, false},  // no cost centre
        {9999, std::nullopt, false},  // no ledger account
    };
    mostra(kRateio, [&](TF_Titulo_Pagar_Detalhe& t) {
        naEntrada([&] { t.b_modifica->Click(); },
                  [&](TF_Titulo_Pagar_Detalhe_Custo& e) {
                      EXPECT_EQ(e.Label3->text(), "Conta Contábil");
                      EXPECT_TRUE(e.L_Conta_Contabil->isHidden());
                      EXPECT_TRUE(e.Panelhistorico->isHidden());
                      for (const Caso& c : casos) {
                          SCOPED_TRACE(c.empenho);
                          e.verifica_conta_contabil(text::Variant(c.empenho));
                          const db::Field& objeto = e.MainTable->fieldByName("CODIGO_OBJETO_CUSTO");
                          if (c.objeto) EXPECT_EQ(objeto.asInteger(), *c.objeto);
                          else EXPECT_TRUE(objeto.isNull());
                          EXPECT_EQ(e.b_objeto->isEnabled(), c.livre);
                          EXPECT_EQ(e.DBEdit2->isReadOnly(), !c.livre);
                          if (c.empenho == 4102)
                              EXPECT_EQ(e.MainTable->fieldByName("DESCRICAO_OBJETO_CUSTO").asString(), "Financeiro");
                      }
                      sai(e);
                  });
    });
    // a row of origin A opens locked and stays so for an account of several objects; the history
    // shows with its parameter
    host.exec("UPDATE KORVA_FIN__CUSTO_TITULO_PAGAR SET ORIGEM = 'A' WHERE ID_CUSTO_TITULO_PAGAR = 8");
    host.exec(
        "INSERT INTO KORVA_FIS__PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES "
        "('p$_visualiza_historico_titulo_pagar', 1)");
    mostra(kRateio, [&](TF_Titulo_Pagar_Detalhe& t) {
        naEntrada([&] { t.b_modifica->Click(); },
                  [&](TF_Titulo_Pagar_Detalhe_Custo& e) {
                      EXPECT_FALSE(e.Panelhistorico->isHidden());
                      for (QWidget* w : std::initializer_list<QWidget*>{e.DBEdit2, e.b_objeto, e.DBEdit3, e.b_empenho})
                          EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
                      e.verifica_conta_contabil(text::Variant(std::int64_t(4101)));
                      EXPECT_FALSE(e.b_objeto->isEnabled());
                      EXPECT_FALSE(e.DBEdit2->isEnabled());
                      sai(e);
                  });
    });
}

TEST_F(TituloCusto, ALookupThatDoesNotPassKeepsTheFocusAndTheCode) {
    const QString objetoUnificado = "não pertencer a esta conta contábil!";
    const QString objetoEmpenho = "não pertencer a este empenho!";
    struct Caso {
        bool unificado;
        const char* usuario;
        const char* campo;  // DBEdit2 the cost object, DBEdit3 the cost account
        const char* codigo;
        QString aviso;
    };
    const Caso casos[] = {
        {true, "KORVA", "DBEdit2", "5", objetoUnificado},     // inactive
        {true, "KORVA", "DBEdit2", "4", objetoUnificado},     // not listed for the account
        {true, "ANALISTA", "DBEdit2", "3", objetoUnificado},  // not the user's
        {false, "KORVA", "DBEdit2", "5", objetoEmpenho},
        {false, "KORVA", "DBEdit2", "4", objetoEmpenho},  // not linked to the budget code
        {false, "ANALISTA", "DBEdit2", "3", objetoEmpenho},
        {true, "KORVA", "DBEdit3", "41", "Esta conta contábil pode não estar cadastrada"},  // takes no postings
        {true, "KORVA", "DBEdit3", "4198", "Esta conta contábil pode não estar cadastrada"},
        {false, "KORVA", "DBEdit3", "4103", "Este empenho pode não estar cadastrado"},  // no object of the user's
        {false, "KORVA", "DBEdit3", "4199", "Este empenho pode não estar cadastrado"},  // inactive
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.codigo + " " + c.usuario);
        unificado(c.unificado);
        host.setUser(c.usuario);
        mostra(kRateio, [&](TF_Titulo_Pagar_Detalhe& t) {
            naEntrada([&] { t.b_modifica->Click(); },
                      [&](TF_Titulo_Pagar_Detalhe_Custo& e) {
                          auto* campo = e.findChild<ui::DBEdit*>(c.campo);
                          ASSERT_NE(campo, nullptr);
                          mensagens->clear();
                          mensagens->answer(ui::mrOk, c.aviso);
                          EXPECT_FALSE(digita(e, campo, c.codigo));
                          EXPECT_EQ(e.activeControl(), campo);
                          EXPECT_EQ(campo->text(), c.codigo);
                          EXPECT_EQ(mensagens->shown().size(), 1u) << mensagens->texts().join(" | ").toStdString();
                          mensagens->clear();
                          // a code that passes lets the focus go
                          EXPECT_TRUE(digita(e, campo, std::string(c.campo) == "DBEdit2" ? "1" : "4101"));
                          sai(e);
                      });
        });
        ui::destroy(lista);
        lista = nullptr;
    }
}

TEST_F(TituloCusto, TheNotasRowsComeOnlyAfterASaveThatWentThrough) {
    host.exec("DELETE FROM KORVA_FIN__CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1219");
    host.exec(
        "CREATE TRIGGER falha_titulo BEFORE UPDATE ON KORVA_FIN__TITULO_PAGAR "
        "WHEN NEW.SEQUENCIAL_TITULO_PAGAR = 1219 BEGIN SELECT RAISE(ABORT, 'falha simulada'); END;");
    mostra(kNota, [&](TF_Titulo_Pagar_Detalhe& t) {
        q().fieldByName("OBSERVACAO").setAsString("conferida");
        // the save fails after the title was posted: nothing of the nota is written
        EXPECT_ANY_THROW(t.Grava());
        EXPECT_EQ(linhas(kNota), 0);
        EXPECT_TRUE(q().inEditMode());
        host.exec("DROP TRIGGER falha_titulo");
        t.Grava();
        EXPECT_EQ(linhas(kNota), 2);
        EXPECT_EQ(custos().rowCount(), 2);
    });
    EXPECT_DOUBLE_EQ(soma(kNota), 2000.00);
    EXPECT_DOUBLE_EQ(text::toFloat(host.value("SELECT VALOR FROM KORVA_FIN__CUSTO_TITULO_PAGAR WHERE "
                                              "SEQUENCIAL_TITULO_PAGAR = 1219 AND CODIGO_EMPENHO = 4101")),
                     1500.00);
    EXPECT_EQ(
        host.value("SELECT OBSERVACAO FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1219").toString(),
        "conferida");
}

TEST_F(TituloCusto, IncludingADistributionTable) {
    const QString pergunta = "Deseja incluir a Distribuição Financeira com base na Tabela Despesas bancárias por área?";
    mostra(kRateio, [&](TF_Titulo_Pagar_Detalhe& t) {
        q().fieldByName("OBSERVACAO").setAsString("alterada");
        // an empty code does nothing: nothing asked, nothing saved
        t.SpeedButton5->Click();
        EXPECT_TRUE(mensagens->shown().empty());
        // a code that is no number fails before anything is saved
        t.Edit2->setText("x1");
        EXPECT_THROW(t.SpeedButton5Click(nullptr), text::ConversionError);
        EXPECT_TRUE(
            host.value("SELECT OBSERVACAO FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1220").isNull());
        // No leaves the rows as they were (the title was saved first)
        t.Edit2->setText("1");
        mensagens->answer(ui::mrNo, pergunta);
        t.SpeedButton5->Click();
        EXPECT_EQ(t.lblTabelaRateio->text(), "Despesas bancárias por área");
        EXPECT_EQ(linhas(kRateio), 1);
        // Yes replaces them by the table's shares of the value
        mensagens->answer(ui::mrYes, pergunta);
        t.SpeedButton5->Click();
        EXPECT_EQ(custos().rowCount(), 3);
    });
    EXPECT_DOUBLE_EQ(soma(kRateio), 1000.00);
    EXPECT_EQ(
        host.value("SELECT OBSERVACAO FROM KORVA_FIN__TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1220").toString(),
        "alterada");

    // without the right, and for the nota's title, nothing is asked or written
    struct Caso {
        const char* usuario;
        std::int64_t titulo;
        QString recusa;
    };
    const Caso casos[] = {
        {"ANALISTA", kRateio, "Usuário não possui permissão para adicionar a Distribuição Financeira !"},
        {"KORVA", kNota, "Para ajustar a Distribuição Financeira de Títulos originados de Notas de Entrada"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario);
        ui::destroy(lista);
        lista = nullptr;
        host.setUser(c.usuario);
        host.exec("UPDATE KORVA_RH__FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 0 WHERE USERNAME = 'ANALISTA'");
        const std::int64_t antes = linhas(c.titulo);
        mostra(c.titulo, [&](TF_Titulo_Pagar_Detalhe& t) {
            t.Edit2->setText("2");
            mensagens->answer(ui::mrOk, c.recusa);
            t.SpeedButton5->Click();
        });
        EXPECT_EQ(linhas(c.titulo), antes);
    }
}

}  // namespace
