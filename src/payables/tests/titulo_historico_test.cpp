// The title detail's net value, exchange-closing panel and payment history on the demo database,
// reached through a hidden title list as the contract flows reach it: the list's and the screen's
// net values, the history's rows and totals, the payments without a modality row, the currency
// captions over several showings, the closing panel and the printed history.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <string>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_Titulo_Pagar.h"
#include "forms/U_Preview.h"
#include "forms/U_Relatorio_Default5.h"
#include "host_database.h"
#include "pdf_text.h"
#include "platform/text/format.h"
#include "platform/ui/testing/scripted.h"
#include "titulo_fixture.h"
#include "titulo_historico_regras.h"
#include "titulo_historico_relatorio.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;

constexpr std::int64_t kNacional = 1301;  // reais: two payments, one reversed, invoice payments, one awaiting
constexpr std::int64_t kDolares = 1302;   // dollars, paid in dollars and in euros
constexpr std::int64_t kEuros = 1303;     // euros, paid once in euros
constexpr std::int64_t kSemHistorico = 1010;

class TituloHistorico : public TituloNaBaseDemo {
protected:
    void TearDown() override {
        text::setClock({});
        TituloNaBaseDemo::TearDown();
    }
    // Shows the title for alteration (ativa) or for viewing, running `durante` while it is shown;
    // the screen then closes as the user closes it.
    void mostra(std::int64_t chave, bool ativa, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& durante) {
        abre(chave);
        ScriptedModal modal;
        modal.then(
            [&](ui::Form&) {
                durante(tela());
                if (!tela().modalFinished()) {
                    tela().Close();
                    ui::testkit::processEvents();
                }
            },
            "TF_Titulo_Pagar_Detalhe");
        tela().AtivaOuDesativa = ativa;
        if (ativa) tela().AlteraRegistro(q());
        else tela().ShowModal();
        ASSERT_EQ(modal.shownCount(), 1);
    }
    static void abaHistorico(TF_Titulo_Pagar_Detalhe& t) {
        t.PageControl1->setActivePage(t.TabSheet3);
        t.PageControl1Change(t.PageControl1);
    }
    static std::string texto(const QWidget* w) {
        if (auto* l = qobject_cast<const QLabel*>(w)) return l->text().toStdString();
        return static_cast<const QLineEdit*>(w)->text().toStdString();
    }
};

TEST_F(TituloHistorico, TheListsNetValueAndTheScreensAgree) {
    // Titles due around a Monday, with fines, late interest, discounts and an abatement; the list
    // computes its net value in the database, the screen on the workstation.
    const text::DateTime segunda = testsupport::date(2024, 1, 1);
    host.exec(R"(
        INSERT INTO KORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ORIGEM, SITUACAO_APROVACAO, CODIGO_EMPRESA,
            CODIGO_EMPRESA_LOCAL, CODIGO_INDICE, CODIGO_FORNECEDOR, VALOR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL,
            DATA_VENCIMENTO, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO_BANCO, USUARIO_CRIACAO,
            CODIGO_USUARIO, MODALIDADE_PAGAMENTO, TIPO_DESCONTO, MULTA, MORA_DIARIA, VALOR_JUROS, DESCONTO,
            DATA_DESCONTO, DESCONTO_DIARIO, ABATIMENTO, TAXA_BOLETO)
        VALUES
          (5001, 'D', 'N', 1, 1, 1, 7001, 1000, 45280, 45290, 45290, 'LIQ-SAB', 1, '.', 'KORVA', 1, '00', 'V',
           10, 2, 0, 0, NULL, 0, 0, 0),
          (5002, 'D', 'N', 1, 1, 1, 7001, 1000, 45280, 45291, 45291, 'LIQ-DOM', 1, '.', 'KORVA', 1, '00', 'V',
           10, 2, 15, 0, NULL, 0, 0, 3.5),
          (5003, 'D', 'N', 1, 1, 1, 7001, 500, 45280, 45297, 45297, 'LIQ-PERC', 1, '.', 'KORVA', 1, '00', 'P',
           10, 2, 0, 10, 45293, 5, 0, 0),
          (5004, 'D', 'N', 1, 1, 1, 7001, 1000, 45280, 45296, 45296, 'LIQ-ABAT', 1, '.', 'KORVA', 1, '00', 'V',
           10, 2, 0, 30, 45292, 5, 100, 0),
          (5005, 'D', 'N', 1, 1, 1, 7001, 1000, 45280, NULL, 45300, 'LIQ-SEMVENC', 1, '.', 'KORVA', 1, '00', 'V',
           10, 2, 0, 0, NULL, 0, 0, 0),
          (5006, 'D', 'N', 1, 1, 1, 7001, 1000, 45280, 45297, 45297, 'LIQ-SAB-PROX', 1, '.', 'KORVA', 1, '00', 'V',
           10, 2, 0, 0, NULL, 4, 0, 0);
    )");
    for (double dia : {segunda.days, segunda.days + 1, segunda.days + 2, segunda.days + 6}) {
        host.setClock(text::DateTime{dia + 0.4});
        text::setClock([dia] { return text::DateTime{dia + 0.6}; });
        for (std::int64_t chave : {5001, 5002, 5003, 5004, 5005, 5006}) {
            abre(chave);
            EXPECT_NEAR(q().fieldByName("VALOR_LIQUIDO").asFloat(), tela().CalculaValorLiquidoLocal(), 0.001)
                << chave << " on " << text::dateToStr(text::DateTime{dia});
        }
    }
    // a few of them as a clerk reckons them: on the Tuesday, three and two days late
    host.setClock(text::DateTime{segunda.days + 1});
    text::setClock([&] { return text::DateTime{segunda.days + 1}; });
    abre(5001);
    EXPECT_DOUBLE_EQ(tela().CalculaValorLiquidoLocal(), 1000 + 10 + 3 * 2);
    abre(5002);
    EXPECT_DOUBLE_EQ(tela().CalculaValorLiquidoLocal(), 1000 + 10 + 2 * 2 + 15 + 3.5);
    abre(5005);  // no due date: nothing for being late
    EXPECT_DOUBLE_EQ(tela().CalculaValorLiquidoLocal(), 1000);

    // in edit, the screen writes both values into the title
    mostra(5004, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        q().fieldByName("VALOR_LIQUIDO").setAsFloat(0);
        t.Calcula_Valor_Liquido();
        // on the Tuesday the discount of Monday is gone: three days of the daily one
        EXPECT_DOUBLE_EQ(q().fieldByName("VALOR_LIQUIDO").asFloat(), 1000 - 100 - 3 * 5);
        EXPECT_DOUBLE_EQ(q().fieldByName("VALOR_ATUALIZADO").asFloat(), 1000 - 100 - 3 * 5);
    });
}

TEST_F(TituloHistorico, TheHistoryInDateOrderWithWhatWasLiquidated) {
    mostra(kNacional, false, [&](TF_Titulo_Pagar_Detalhe& t) {
        db::Query& b = t.Q_Baixa;
        struct Linha {
            int estorno;
            const char* situacao;
            const char* documento;
            double liquido;
            const char* origem;
        };
        const Linha esperadas[] = {
            {0, "Aprovado", "(2) 771301", 1000, ""},
            {0, "Aprovado", "(2) 770311", 500, ""},  // the reversed payment
            {1, "Aprovado", "(1) 770312", 500, ""},  // and its reversal
            {0, "Aprovado", "(2) 771302", 810, ""},  // same day as the next, booked before it
            {0, "Aprovado", "(DEV-NF: 4471)", 150, "Pagar"},
            {0, "Aprovado", "(DUP) HIST-NAC-1", 100, "Receber"},
            {0, "Aguardando Aprovação", "(DUP) HIST-NAC-1", 200, "Pagar"},
        };
        ASSERT_EQ(b.rowCount(), static_cast<int>(std::size(esperadas)));
        b.first();
        for (const Linha& e : esperadas) {
            SCOPED_TRACE(e.documento);
            EXPECT_EQ(b.fieldByName("ESTORNO").asFloat(), e.estorno);
            EXPECT_EQ(b.fieldByName("SITUACAO").asString(), e.situacao);
            EXPECT_EQ(b.fieldByName("DOCUMENTO").asString(), e.documento);
            EXPECT_DOUBLE_EQ(b.fieldByName("VALOR_LIQUIDO").asFloat(), e.liquido);
            EXPECT_EQ(b.fieldByName("DESCRICAO_ORIGEM_LANCAMENTO").asString(), e.origem);
            b.next();
        }
        // every approved row counts, the reversal too; the one awaiting approval does not
        EXPECT_DOUBLE_EQ(b.fieldByName("VALOR_LIQUIDADO").asFloat(), 1000 + 500 + 500 + 810 + 150 + 100);
        EXPECT_DOUBLE_EQ(t.Q_Resumo.fieldByName("VALOR_LIQUIDADO_N").asFloat(), 1000 + 810 + 150 + 100);
        // reconciled movements, the payment's symbol and the formats
        b.first();
        EXPECT_EQ(b.fieldByName("CONCILIADO").asString(), "*");
        EXPECT_EQ(b.fieldByName("CIFRA").asString(), "R$");
        EXPECT_EQ(b.fieldByName("VALOR_BRUTO").text(), "1.000,00");
        EXPECT_TRUE(t.b_imprimir->isEnabled());
        // what is open: the title's value less everything paid
        EXPECT_EQ(t.DBText11->text().toStdString(), "950,00");
        // the reversal in red, the rest in black
        QAbstractItemModel* m = t.DBGrid1->model();
        EXPECT_EQ(m->index(2, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        EXPECT_EQ(m->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    });
    // a foreign title: what is open in reais at today's rate
    mostra(kDolares, false, [&](TF_Titulo_Pagar_Detalhe& t) {
        const double dolar =
            host.value("SELECT KORVA_FIN__VALOR_INDICE(2, ?)", {text::DateTime{std::floor(DataHoraServidor().days)}})
                .toDouble();
        EXPECT_NEAR(t.Q_Baixa.fieldByName("VALOR_ABERTO").asFloat(), (2000 - 800) * dolar, 0.005);
        EXPECT_EQ(t.Q_Baixa.fieldByName("CIFRA").asString(), "US$");
        t.Q_Baixa.next();
        EXPECT_EQ(t.Q_Baixa.fieldByName("CIFRA").asString(), "€");
    });
    // no history: nothing to print, and what is open is the title's updated value
    mostra(kSemHistorico, false, [&](TF_Titulo_Pagar_Detalhe& t) {
        EXPECT_TRUE(t.Q_Baixa.isEmpty());
        EXPECT_FALSE(t.b_imprimir->isEnabled());
        EXPECT_EQ(t.DBText11->text(), t.DBText8->text());
        EXPECT_FALSE(t.DBText11->text().isEmpty());
    });
}

TEST_F(TituloHistorico, PaymentsWithoutAModalityRow) {
    // the second payment pays the modality row; a title whose only payment was reversed
    host.exec(R"(
        UPDATE KORVA_FIN__PAGAMENTO_TITULO SET ID_TITULO_PAGAR_MODALIDADE = 1301 WHERE ID_PAGAMENTO_TITULO = 1302;
        INSERT INTO KORVA_FIN__MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA, VALOR)
        VALUES (99001, 101, 45290, 70), (99002, 101, 45291, 70);
        INSERT INTO KORVA_FIN__ESTORNO_PAGAMENTO VALUES (9, 99001, 99002);
        INSERT INTO KORVA_FIN__ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO_TITULO, ID_ESTORNO_PAGAMENTO,
            SEQUENCIAL_TITULO_PAGAR, VALOR_LIQUIDO, VALOR_BRUTO, MOEDA_PAGAMENTO) VALUES (9, 9, 1010, 70, 70, 1);
    )");
    const std::string filtro = "id_titulo_pagar_modalidade is null";
    mostra(kNacional, false, [&](TF_Titulo_Pagar_Detalhe& t) {
        ASSERT_EQ(t.Q_Baixa.rowCount(), 7);
        const double semModalidade = 1000 + 500 - 500 + 150 + 100 + 200;
        // twice in a row, each from the history as designed
        for (int vez = 0; vez < 2; ++vez) {
            EXPECT_DOUBLE_EQ(t.FiltraBaixasPorModalidade(), semModalidade) << vez;
            const std::string sql = t.Q_Baixa.sql().text();
            EXPECT_EQ(sql.find(filtro), sql.rfind(filtro));
            EXPECT_NE(sql.find(filtro), std::string::npos);
            EXPECT_EQ(t.Q_Baixa.rowCount(), 6);
            // the walk left the row the history opened on
            EXPECT_EQ(t.Q_Baixa.currentRow(), 0);
            EXPECT_FALSE(t.Q_Baixa.controlsDisabled());
        }
        // the showing opens it as designed again
        t.MostraHistoricoPagamento();
        EXPECT_EQ(t.Q_Baixa.rowCount(), 7);
    });
    mostra(kSemHistorico, false, [&](TF_Titulo_Pagar_Detalhe& t) {
        EXPECT_DOUBLE_EQ(t.FiltraBaixasPorModalidade(), 0);  // paid and reversed
        EXPECT_EQ(t.Q_Baixa.rowCount(), 2);
    });
    mostra(1005, false, [&](TF_Titulo_Pagar_Detalhe& t) { EXPECT_DOUBLE_EQ(t.FiltraBaixasPorModalidade(), 0); });
}

TEST_F(TituloHistorico, EachShowingHasItsOwnCurrencyCaptions) {
    using payables::historico::kAlturaLinhaResumo;
    struct Caso {
        std::int64_t chave;
        bool estrangeiro;
        const char* estrangeira1;
        const char* estrangeira2;  // nullptr: hidden
        const char* liquidadoN;
        const char* liquidado1;
        const char* liquidado2;
        const char* cifra;
    };
    const Caso casos[] = {
        {kNacional, false, "Liquidado (US$) ", nullptr, "2.060,00", "0,00", "", ""},
        {kEuros, true, "Liquidado (€) ", nullptr, "0,00", "400,00", "", "€"},
        {kDolares, true, "Liquidado (US$) ", "Liquidado (€) ", "0,00", "500,00", "270,00", "US$"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        mostra(c.chave, false, [&](TF_Titulo_Pagar_Detalhe& t) {
            abaHistorico(t);
            EXPECT_EQ(texto(t.lbMoedaNacional), "Moeda Nacional (R$) ");
            EXPECT_EQ(texto(t.LbNacional), "Liquidado");
            EXPECT_FALSE(t.LbEstrangeira1->isHidden());
            EXPECT_EQ(texto(t.LbEstrangeira1), c.estrangeira1);
            EXPECT_EQ(t.LbEstrangeira2->isHidden(), c.estrangeira2 == nullptr);
            EXPECT_EQ(t.DBText13->isHidden(), c.estrangeira2 == nullptr);
            if (c.estrangeira2) {
                EXPECT_EQ(texto(t.LbEstrangeira2), c.estrangeira2);
                EXPECT_EQ(texto(t.DBText13), c.liquidado2);
            }
            EXPECT_EQ(texto(t.DBText9), c.liquidadoN);
            EXPECT_EQ(texto(t.DBText10), c.liquidado1);
            // "Em Aberto" right under the last "Liquidado" row shown
            const QWidget* ultima = c.estrangeira2 ? t.LbEstrangeira2 : t.LbEstrangeira1;
            EXPECT_EQ(t.lbEmAberto->y(), ultima->y() + kAlturaLinhaResumo);
            EXPECT_EQ(t.DBText11->y(), t.lbEmAberto->y());
            // the foreign panels only for a foreign title
            EXPECT_EQ(t.pMoedaEstrangeira->isHidden(), !c.estrangeiro);
            EXPECT_EQ(t.pCotacao->isHidden(), !c.estrangeiro);
            EXPECT_EQ(t.pMoedaNacional->width(), c.estrangeiro ? 409 : 608);
            if (c.estrangeiro) {
                EXPECT_EQ(texto(t.lbMoedaEstrangeira), c.cifra);
            }
        });
        // the close gives the captions back
        EXPECT_EQ(texto(tela().lbMoedaNacional), "Moeda Nacional");
        for (const QLabel* l : {tela().LbNacional, tela().LbEstrangeira1, tela().LbEstrangeira2})
            EXPECT_EQ(texto(l), "Liquidado");
    }
}

TEST_F(TituloHistorico, APaidTitleLosesItsRateOnTheTabOnlyWhileEdited) {
    host.exec("UPDATE KORVA_FIN__PAGAMENTO_TITULO SET VALOR = 1000 WHERE ID_PAGAMENTO_TITULO = 1305");
    for (bool ativa : {true, false}) {
        mostra(kEuros, ativa, [&](TF_Titulo_Pagar_Detalhe& t) {
            ASSERT_DOUBLE_EQ(q().fieldByName("VALOR_ABERTO").asFloat(), 0);
            const double cotacao = q().fieldByName("COTACAO_HOJE").asFloat();
            ASSERT_GT(cotacao, 0);
            abaHistorico(t);
            EXPECT_DOUBLE_EQ(q().fieldByName("COTACAO_HOJE").asFloat(), ativa ? 0 : cotacao) << ativa;
            EXPECT_EQ(q().state(), ativa ? db::DatasetState::Edit : db::DatasetState::Browse);
            if (ativa) q().cancel();
        });
    }
}

TEST_F(TituloHistorico, InternationalAccountsShowThePaymentCurrenciesOnly) {
    host.exec("UPDATE KORVA__CONFIG_KORVA SET CONTA_MOEDA_INTERNACIONAL = 1");
    mostra(kNacional, false, [&](TF_Titulo_Pagar_Detalhe& t) {
        EXPECT_TRUE(t.LbEstrangeira1->isHidden());
        EXPECT_TRUE(t.DBText10->isHidden());
        EXPECT_TRUE(t.LbEstrangeira2->isHidden());
        EXPECT_EQ(t.lbEmAberto->y(), t.LbNacional->y() + payables::historico::kAlturaLinhaResumo);
    });
    // the dollar title's totals are those of its payment currencies
    mostra(kDolares, false, [&](TF_Titulo_Pagar_Detalhe& t) {
        EXPECT_EQ(texto(t.DBText10), "500,00");
        EXPECT_EQ(texto(t.DBText13), "270,00");
        EXPECT_EQ(texto(t.LbEstrangeira2), "Liquidado (€) ");
    });
}

TEST_F(TituloHistorico, TheClosingPanelAndWhatTheShowingWrites) {
    // a foreign title shows its closing
    mostra(kDolares, true, [&](TF_Titulo_Pagar_Detalhe& t) { EXPECT_FALSE(t.pnlFechamentoCambio->isHidden()); });
    // a national one with nothing to clear: viewing or altering it changes nothing, so a plain
    // close asks nothing
    for (bool ativa : {false, true}) {
        mensagens->clear();
        mostra(kNacional, ativa, [&](TF_Titulo_Pagar_Detalhe& t) {
            EXPECT_TRUE(t.pnlFechamentoCambio->isHidden());
            EXPECT_EQ(q().state(), ativa ? db::DatasetState::Edit : db::DatasetState::Browse);
        });
        EXPECT_THAT(mensagens->texts().join("|").toStdString(), Not(HasSubstr("Dados alterados"))) << ativa;
    }
    // a national title that carries a closing has it cleared
    host.exec(
        "UPDATE KORVA_FIN__TITULO_PAGAR SET DATA_FECHAMENTO_CAMBIO = 45300, VALOR_FECHAMENTO_CAMBIO = 5.1 "
        "WHERE SEQUENCIAL_TITULO_PAGAR = 1301");
    mostra(kNacional, true, [&](TF_Titulo_Pagar_Detalhe& t) {
        EXPECT_TRUE(t.pnlFechamentoCambio->isHidden());
        EXPECT_TRUE(q().fieldByName("DATA_FECHAMENTO_CAMBIO").isNull());
        EXPECT_DOUBLE_EQ(q().fieldByName("VALOR_FECHAMENTO_CAMBIO").asFloat(), 0);

        // without a configuration to read (none, or the read fails) the panel goes and nothing is lost
        q().fieldByName("DATA_FECHAMENTO_CAMBIO").setAsDateTime(text::DateTime{45300});
        q().fieldByName("VALOR_FECHAMENTO_CAMBIO").setAsFloat(5.1);
        for (const char* sem : {"ALTER TABLE KORVA__CONFIG_KORVA RENAME TO CONFIG_FORA",
                                "ALTER TABLE CONFIG_FORA RENAME TO KORVA__CONFIG_KORVA; "
                                "CREATE TABLE KORVA__CONFIG_COPIA AS SELECT * FROM KORVA__CONFIG_KORVA; "
                                "DELETE FROM KORVA__CONFIG_KORVA"}) {
            host.exec(sem);
            t.pnlFechamentoCambio->setVisible(true);
            t.HabilitaFechamentoCambio();
            EXPECT_TRUE(t.pnlFechamentoCambio->isHidden()) << sem;
            EXPECT_DOUBLE_EQ(q().fieldByName("DATA_FECHAMENTO_CAMBIO").asDateTime().days, 45300) << sem;
            EXPECT_DOUBLE_EQ(q().fieldByName("VALOR_FECHAMENTO_CAMBIO").asFloat(), 5.1) << sem;
        }
        host.exec("INSERT INTO KORVA__CONFIG_KORVA SELECT * FROM KORVA__CONFIG_COPIA");
        q().cancel();
    });
}

TEST_F(TituloHistorico, TheRateOfADayAndTheSymbolOfACurrency) {
    mostra(kDolares, false, [&](TF_Titulo_Pagar_Detalhe& t) {
        const text::DateTime hoje{std::floor(DataHoraServidor().days)};
        EXPECT_DOUBLE_EQ(t.CotacaoIndice(text::Variant(2)),
                         host.value("SELECT KORVA_FIN__VALOR_INDICE(2, ?)", {hoje}).toDouble());
        EXPECT_DOUBLE_EQ(t.CotacaoIndice(text::Variant()), 1);  // no rate: at par
        EXPECT_EQ(t.BuscaCifraMoeda(text::Variant(3)), "€");
        EXPECT_EQ(t.BuscaCifraMoeda(text::Variant(99)), "");
    });
}

TEST_F(TituloHistorico, TheHistoryTabsOfApprovalsAndCancelledElectronicPayments) {
    host.exec("UPDATE KORVA_FIN__PARAMETROS SET QTDE_APROVACAO_FINANCEIRA = 2 WHERE CODIGO_EMPRESA = 1");
    mostra(kNacional, false, [&](TF_Titulo_Pagar_Detalhe& t) {
        EXPECT_TRUE(t.PageControl1->isTabVisible(t.PageControl1->indexOf(t.TabSheet7)));
        EXPECT_TRUE(t.PageControl1->isTabVisible(t.PageControl1->indexOf(t.tbsHistoricoAprovacao)));
        std::vector<std::string> tipos;
        for (t.Q_HistoricoAprovacao.first(); !t.Q_HistoricoAprovacao.eof(); t.Q_HistoricoAprovacao.next())
            tipos.push_back(t.Q_HistoricoAprovacao.fieldByName("DESCRICAO").asString());
        EXPECT_THAT(tipos, ::testing::ElementsAre("Criação", "Visto", "Redirecionada", "Não Aprovado", "Aprovação"));
        db::Query& c = t.Q_HistoricoCancelamentoPagFor;
        ASSERT_EQ(c.rowCount(), 2);
        c.first();  // the newest first
        EXPECT_EQ(c.fieldByName("NUMERO_PAGAMENTO").asString(), "PF-000131");
        EXPECT_EQ(c.fieldByName("RETORNO").asString(), "Rejeitado");
        EXPECT_EQ(c.fieldByName("MODALIDADE").asString(), "DOC/TED");
        c.next();
        EXPECT_EQ(c.fieldByName("RETORNO").asString(), "Enviado");
    });
    mostra(kDolares, false, [&](TF_Titulo_Pagar_Detalhe& t) {
        EXPECT_FALSE(t.PageControl1->isTabVisible(t.PageControl1->indexOf(t.TabSheet7)));
        EXPECT_EQ(t.Q_HistoricoAprovacao.rowCount(), 1);  // its creation only
    });
}

class TituloHistoricoImpresso : public TituloHistorico {
protected:
    // Prints the history through the preview into a PDF and reads its first page back.
    std::string imprime(TF_Titulo_Pagar_Detalhe& t) {
        const QString pdf = dir.filePath("historico.pdf");
        QFile::remove(pdf);
        relatorio::setPrinterCheck([] { return false; });
        relatorio::setPdfChooser([&](QWidget*, const QString&) { return pdf; });
        ScriptedModal modal;
        modal.then(
            [&](ui::Form& f) {
                auto& p = static_cast<TF_Preview&>(f);
                EXPECT_EQ(p.parent(), &t);
                p.B_Imprime->Click();
                p.B_Sair->Click();
            },
            "TF_Preview");
        t.b_imprimir->Click();
        relatorio::setPrinterCheck({});
        relatorio::setPdfChooser({});
        EXPECT_EQ(modal.shownCount(), 1);
        // the PDF reader gives "fi" as its ligature
        return testsupport::pdfText(pdf, 1).replace(QChar(0xFB01), QStringLiteral("fi")).toStdString();
    }
    QTemporaryDir dir;
};

TEST_F(TituloHistoricoImpresso, NoRowsNothingToPrint) {
    mostra(kSemHistorico, false, [&](TF_Titulo_Pagar_Detalhe& t) {
        mensagens->answer(ui::mrOk, "Não há Dados para Imprimir! ");
        t.b_imprimirClick(t.b_imprimir);
        EXPECT_EQ(mensagens->texts().back().toStdString(), "Não há Dados para Imprimir! ");
    });
}

TEST_F(TituloHistoricoImpresso, TheTitleItsPaymentsAndTheSummaryAsTheScreenShowsIt) {
    mostra(kNacional, false, [&](TF_Titulo_Pagar_Detalhe& t) {
        const std::string p = imprime(t);
        EXPECT_THAT(p, HasSubstr("Histórico Pagamento"));
        EXPECT_THAT(p, HasSubstr("HIST-NAC-1"));
        EXPECT_THAT(p, HasSubstr("Transportadora Pantanal Ltda."));
        EXPECT_THAT(p, HasSubstr(q().fieldByName("RAZAO_SOCIAL_EMPRESA").asString()));
        EXPECT_THAT(p, HasSubstr("3.000,00"));
        const QString texto = QString::fromStdString(p);
        // a reconciled payment marked; a payment's line: date, kind, currency, gross, additions,
        // discounts, net, bank, branch, account, document and user
        EXPECT_TRUE(texto.contains(QRegularExpression("\\*\\s+\\d\\d/\\d\\d/\\d{4}\\s+1\\s+R\\$\\s+1\\.000,00"))) << p;
        EXPECT_TRUE(texto.contains(QRegularExpression(
            "\\d\\d/\\d\\d/\\d{4}\\s+1\\s+R\\$\\s+800,00\\s+12,50\\s+2,50\\s+810,00\\s+1\\s+1007\\s+\\S+\\s+\\(2\\) "
            "771302\\s+KORVA")))
            << p;
        // the foreign row is shown (the configuration's dollar): both lines, then what is open
        EXPECT_TRUE(
            texto.contains(QRegularExpression("Liquidado\\s+2\\.060,00\\s+Liquidado\\s+0,00\\s+Em Aberto\\s+950,00")))
            << p;
        EXPECT_TRUE(texto.contains(QRegularExpression("Emissão :\\s+\\d\\d/\\d\\d/\\d{4} \\d{1,2}:\\d\\d"))) << p;
    });
}

TEST_F(TituloHistoricoImpresso, NationalPaymentsOnlyLeaveTheForeignLineOut) {
    host.exec("UPDATE KORVA__CONFIG_KORVA SET CONTA_MOEDA_INTERNACIONAL = 1");
    mostra(kNacional, false, [&](TF_Titulo_Pagar_Detalhe& t) {
        ASSERT_TRUE(t.LbEstrangeira1->isHidden());
        const QString texto = QString::fromStdString(imprime(t));
        EXPECT_TRUE(texto.contains(QRegularExpression("Liquidado\\s+2\\.060,00\\s+Em Aberto\\s+950,00")))
            << texto.toStdString();
        EXPECT_EQ(texto.count(QStringLiteral("Liquidado")), 1) << texto.toStdString();
        // "Em Aberto" in the foreign line's place
        const report::Document doc = t.PreparaHistoricoPagamento();
        double topoNacional = -1, topoAberto = -1;
        for (const report::Item* i : doc.texts(0)) {
            if (i->text == "Em Aberto") topoAberto = i->rect.top();
            if (i->text == "Liquidado") topoNacional = i->rect.top();
        }
        EXPECT_DOUBLE_EQ(topoAberto - topoNacional,
                         payables::historico::topoLinhaResumo(1) - payables::historico::topoLinhaResumo(0));
    });
}

}  // namespace
