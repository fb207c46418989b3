// The tab "Deságio" of the contract detail screen on the stand-in host database: the links as
// the query reads them when the screen is shown, the interest computed in memory each time the
// tab opens, and the workbook left in the temporary folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "U_ContratoCambio.h"
#include "U_ContratoCambioDetalhe.h"
#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "contract_fixture.h"
#include "forms/C_PesquisaGlobal5.h"
#include "host_database.h"
#include "platform/text/format.h"
#include "platform/ui/testing/scripted.h"

namespace {

using testsupport::date;
using ui::testkit::ErrorRecorder;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;

// Day numbers: 46080 = 27/02/2026 (the contracts' date), 46085 = 04/03/2026 (credit), 46091 =
// 10/03/2026 (today), 46100 = 19/03/2026 (liquidation).
class ContractDesagio : public exchange_contracts::fixture::ContractFixture {
protected:
    // The temporary folder is redirected before the screens are made, because the workbook's path
    // is built from it. The rows are seeded before the list opens, so that it has contracts to
    // read.
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        qputenv("TMPDIR", tmp_.path().toLocal8Bit());
        seed();
        abreContratos(1);
    }

    // The fixture is torn down while the variable still points at the test's folder. It is unset
    // afterwards because the environment belongs to the whole process and would otherwise reach
    // the tests that follow.
    void TearDown() override {
        ContractFixture::TearDown();
        qunsetenv("TMPDIR");
    }

    // Three contracts, one per path of the computation: 900 has a valid routine, 901 a routine
    // flagged "N" that still has a formula, and 902 no product, no credit date and a rate of 0.
    // The fractions in 46085.75 and 46100.6 make the period depend on truncation: 46100 - 46085 =
    // 15 days, where the raw difference is 14.85. The line break inside the first formula
    // exercises the joining of its lines, and the second VALOR variable, under another operation,
    // must not disturb the first.
    void seed() {
        host_.exec(R"(
            INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Exportadora Um');
            INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 1);
            INSERT INTO KORVA__CONFIG_KORVA (PLANO_CONTAS_UNIFICADO) VALUES (0);
            INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco Alfa');
            INSERT INTO KORVA_FIN__AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, NOME) VALUES (10, 1, 'Centro');
            INSERT INTO KORVA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$'),
                                                                                  (4, 'CDI', '%');
            INSERT INTO KORVA_FIN__MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR)
                VALUES (2, 46080, 5.5), (4, 46085, 13.65), (4, 46091, 12);
            INSERT INTO KORVA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, ATIVA, CODIGO_EMPRESA,
                                                   SEQUENCIAL_AGENCIA, CODIGO_INDICE)
                VALUES (100, '1234-5', 'Movimento Alfa', 'S', 1, 10, 1);
            INSERT INTO KORVA_FIN__PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, PRODUTO_FINANCEIRO_COD_INDICE) VALUES (1, 1, 4);
            INSERT INTO KORVA_FIN__ROTINA_CALCULO (ID_ROTINA_CALCULO, NOME_ROTINA, FORMULA, FORMULA_VALIDA)
                VALUES (1, 'Juros sobre CDI', '=VALOR*PERIODO*' || char(10) || 'VALOR_CDI/36000', 'S'),
                       (3, 'Rotina em revisão', '=VALOR*(PERIODO', 'N');
            INSERT INTO KORVA_FIN__VARIAVEL_CALCULO_CUSTO (NOME, OPERACAO)
                VALUES ('VALOR', 'ACE_ACC_CP'), ('PERIODO', 'ACE_ACC_CP'), ('VALOR_CDI', 'ACE_ACC_CP'),
                       ('TAC_DIA', 'ACE_ACC_CP'), ('VALOR', 'OUTRA');
            INSERT INTO KORVA_FIN__PRODUTO_FINANCEIRO (ID_PRODUTO_FINANCEIRO, DESCRICAO, OPERACAO, CODIGO_BANCO,
                    SEQUENCIAL_CONTA_CORRENTE, INICIO_VIGENCIA, TAC, ID_ROTINA_CALCULO, ATIVO)
                VALUES (10, 'ACC Alfa', 'ACC', 1, 100, 46000, 3.6, 1, 1), (11, 'ACE em revisão', 'ACE', 1, 100, 46000, 3.6, 3, 1);
            INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, NUMERO_CONTRATO, OPERACAO,
                    CODIGO_BANCO, MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO, SEQUENCIAL_CONTA_CORRENTE,
                    DATA_CREDITO, ID_PRODUTO_FINANCEIRO)
                VALUES (900, 1, 'CC-900', 'C', 1, 2, 46080, 10000, 5, 100, 46085.75, 10),
                       (901, 1, 'CC-901', 'E', 1, 2, 46080, 10000, 5, 100, 46085, 11),
                       (902, 1, 'CC-902', 'C', 1, 2, 46080, 10000, 0, 100, NULL, NULL);
            INSERT INTO KORVA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA, NUMERO_REFERENCIA_FRIGORIFICO, CODIGO_EMPRESA)
                VALUES (1, 'PF-1', 1), (2, 'PF-2', 1), (3, 'PF-3', 1), (4, 'PF-4', 1);
            INSERT INTO KORVA_VEN__INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, VALOR_TOTAL)
                VALUES (1, 'INV-1', 1, 5000), (2, 'INV-2', 2, 5000), (3, 'INV-3', 3, 5000), (4, 'INV-4', 4, 5000);
            INSERT INTO KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO,
                    ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR, DATA_LIQUIDACAO)
                VALUES (1, 900, 1, 1, 46086, 1000, 46100.6), (2, 900, 2, 1, 46087, 500, NULL),
                       (3, 901, 3, 1, 46086, 1000, 46100), (4, 902, 4, 1, 46086, 800, 46100);
            INSERT INTO KORVA_FIN__TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, VALOR_FECHAMENTO_CAMBIO)
                VALUES (1, 1, 5.3), (2, 1, 5.3), (3, 1, 0);
            INSERT INTO KORVA_FIN__RECEBIMENTO_FATURA (ID_RECEBIMENTO_FATURA, ID_MOVIMENTO_CONTRATO_CAMBIO,
                    SEQUENCIAL_TITULO_RECEBER, VALOR)
                VALUES (1, 1, 1, 1000), (2, 4, 2, 400), (3, 4, 3, 400);
        )");
    }

    // The contract rows belong to the list; the detail screen is handed this same query when it is
    // shown.
    db::Query& mt() { return lista_->MainTable; }
    db::Query& q() { return detalhe_->Q_Desagio; }
    // A null is given as -1, which keeps a value the query left empty apart from an interest
    // computed as 0.
    std::vector<double> coluna(const char* nome) {
        std::vector<double> v;
        for (int r = 0; r < q().rowCount(); ++r)
            v.push_back(q().fieldByName(nome).valueAt(r).isNull() ? -1
                                                                  : text::toFloat(q().fieldByName(nome).valueAt(r)));
        return v;
    }
    std::vector<std::string> textos(const char* nome) {
        std::vector<std::string> v;
        for (int r = 0; r < q().rowCount(); ++r) v.push_back(q().fieldByName(nome).textAt(r));
        return v;
    }
    // Shows contract `id` and runs the script on the screen.
    void detalhe(int id, const std::function<void()>& script) {
        // The script is registered before the screen is shown, because it has to run while the
        // modal screen is open; the expectations inside it see the live screen.
        modal_.then([&](ui::Form&) { script(); }, "TF_ContratoCambioDetalhe");
        ASSERT_TRUE(mt().locate("ID_CONTRATO_CAMBIO", id));
        detalhe_->AlteraRegistro(mt());
    }
    void abreAba() {
        // The page is made active before the handler is called by hand, so the handler finds the
        // tab it has to compute for.
        detalhe_->PageControl1->setActivePage(detalhe_->tsDesagio);
        detalhe_->PageControl1Change(detalhe_->PageControl1);
    }
    void sai() {
        // The answer is scripted just when there are changes to ask about. Answering no leaves the
        // stored contract as it was.
        if (mt().updatesPending() || RegistroAlterado(&mt())) boxes_.answer(ui::mrNo, "Deseja gravar");
        detalhe_->B_Sair->Click();
    }
    // The boxes shown, but the question of leaving without saving.
    QStringList avisos() const {
        QStringList t = boxes_.texts();
        t.removeIf([](const QString& s) { return s.contains("Deseja gravar"); });
        return t;
    }
    std::string arquivo() const { return DiretorioTemporario() + "calculos_juros_ACC_ACE.xls"; }

    // Each test gets its own folder, so a workbook left by one cannot satisfy or break the file
    // checks of another. As a member it outlives TearDown and is removed with the fixture.
    QTemporaryDir tmp_;
};

// Shown, the tab's query holds the links as the database gives them, nothing computed yet: a
// link with two receipts listed twice, the rate from the contract, else the receipt's title,
// else the currency's value on the contract date; the period from the truncated days.
TEST_F(ContractDesagio, ShowingReadsTheLinksWithoutComputing) {
    struct Case {
        int contrato;
        std::vector<std::string> invoices;
        std::vector<double> periodo, cambio, cdi, liquidado, juros;
        std::string dataIndice;
    };
    // Contract 900 has a rate of its own, 5, so both links show it; INV-2 has no liquidation date,
    // which gives a period of 0. In 902 the contract's rate is 0: the first receipt's title
    // supplies 5.3, and the second title holds 0, so the currency's 5.5 is taken. Without a credit
    // date the index is read at today's date, hence 12 instead of 13.65. The 800 link appears once
    // per receipt, which makes the liquidated total 1600.
    const Case cases[] = {
        {900, {"INV-1", "INV-2"}, {15, 0}, {5, 5}, {13.65, 13.65}, {1000, 1000}, {1.5, 0}, "04/03/2026"},
        {902, {"INV-4", "INV-4"}, {0, 0}, {5.3, 5.5}, {12, 12}, {1600, 1600}, {-1, -1}, "10/03/2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contrato);
        detalhe(c.contrato, [&] {
            EXPECT_EQ(detalhe_->xls.fileName(), arquivo());
            EXPECT_EQ(textos("INVOICE"), c.invoices);
            EXPECT_EQ(coluna("PERIODO"), c.periodo);
            EXPECT_EQ(coluna("DIAS_ANTECIPACAO"), c.periodo);
            EXPECT_EQ(coluna("VALOR_CAMBIO"), c.cambio);
            EXPECT_EQ(coluna("VALOR_CDI"), c.cdi);
            EXPECT_EQ(coluna("VALOR_LIQUIDACAO"), c.liquidado);
            EXPECT_EQ(coluna("JUROS_MOEDA"), c.juros);  // the query's own: VALOR x PERIODO x TAC / 360 / 100
            EXPECT_EQ(textos("DATA_INDICE")[0], c.dataIndice);
            // Reading the links must not mark them as changed, or leaving the screen would involve
            // rows nobody edited.
            EXPECT_FALSE(q().updatesPending());
            sai();
        });
    }
    EXPECT_EQ(avisos(), QStringList());
    // The workbook has had its name since the screen was shown, but no file appears until the tab
    // is opened and a row is computed.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(arquivo())));
    EXPECT_TRUE(errors_.errors().empty());
}

TEST_F(ContractDesagio, OpeningTheTabComputesEachLinkInMemory) {
    detalhe(900, [&] {
        abreAba();
        EXPECT_EQ(detalhe_->grdDesagio->columns().size(), 7u);
        // Exact equality holds because the expected value multiplies and divides in the same order
        // as the seeded formula: 1000 x 15 x 13.65 / 36000 = 5.6875. The second link is computed
        // too, and its period of 0 gives 0.
        EXPECT_EQ(coluna("JUROS_MOEDA"), (std::vector<double>{1000 * 15 * 13.65 / 36000, 0}));
        EXPECT_EQ(coluna("JUROS_REAIS"), (std::vector<double>{1000 * 15 * 13.65 / 36000 * 5, 0}));
        // Only the displayed text is rounded: 5.6875 shows as 5,69, and 28.4375, the unrounded
        // interest times 5, as 28,44. Multiplying the rounded 5.69 would have shown 28,45. The
        // mixed case of the names checks that fields are found whatever their case.
        EXPECT_EQ(textos("juros_moeda"), (std::vector<std::string>{"5,69", "0,00"}));
        EXPECT_EQ(textos("Juros_reais"), (std::vector<std::string>{"28,44", "0,00"}));
        // Writing the interest into the rows must leave the user on the first link.
        EXPECT_EQ(q().currentRow(), 0);
        EXPECT_TRUE(QFile::exists(QString::fromStdString(arquivo())));
        EXPECT_TRUE(QFileInfo(QString::fromStdString(arquivo())).absolutePath().startsWith(tmp_.path()));

        // Opened again, it reads the database again: a link changed meanwhile counts.
        host_.exec(
            "UPDATE KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO SET VALOR = 2000 WHERE ID_MOVIMENTO_CONTRATO_CAMBIO = 1");
        // Going to another tab and back makes the handler run a second time, as it would for a
        // user returning to the tab.
        detalhe_->PageControl1->setActivePage(detalhe_->tsGeral);
        detalhe_->PageControl1Change(detalhe_->PageControl1);
        abreAba();
        // Twice the amount gives 11.375, which shows that neither the rows nor the variables'
        // cells kept the earlier 1000.
        EXPECT_EQ(coluna("JUROS_MOEDA")[0], 2000 * 15 * 13.65 / 36000);
        // Reading the links again must not post or cancel the contract being edited on the same
        // screen.
        EXPECT_EQ(mt().state(), db::DatasetState::Edit);
        sai();
    });
    // Nothing was written: the contract and its links are as they were.
    EXPECT_EQ(host_.value("SELECT COUNT(*) FROM KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO WHERE VALOR = 2000").toInt(), 1);
    EXPECT_EQ(avisos(), QStringList());
    EXPECT_TRUE(errors_.errors().empty());
}

// The routine's flag is checked on the first row before anything is computed, so the outcome is
// one warning and no result at all, which is different from a list of zeros: the rows keep what
// the query gave them.
TEST_F(ContractDesagio, InvalidRoutineWarnsAndKeepsTheQueryValues) {
    detalhe(901, [&] {
        // The box appears while the tab is opening, so its answer has to be scripted beforehand.
        boxes_.answer(ui::mrOk,
                      "Fórmula 3 - Rotina em revisão está com erros. Por favor, acessar o cadastro de "
                      "fórmulas e corrigir o problema");
        abreAba();
        // The query's own interest stays: 1000 x 15 x 3.6 / 36000 = 1.5, and 7.5 at the contract's
        // rate of 5.
        EXPECT_EQ(coluna("JUROS_MOEDA"), (std::vector<double>{1.5}));
        EXPECT_EQ(coluna("JUROS_REAIS"), (std::vector<double>{7.5}));
        EXPECT_FALSE(q().updatesPending());
        sai();
    });
    ASSERT_EQ(avisos().size(), 1);
    EXPECT_EQ(boxes_.shown()[0].type, ui::MsgType::Warning);
    // The computation returns before the workbook is prepared, so there is nothing to write.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(arquivo())));
}

// Without a product there is neither a flag nor a formula. The warning needs a formula that is not
// blank, so it stays quiet, and a row whose flag is not "S" gets 0 without its index being looked
// at. The nulls the query gave for both rows are thereby replaced by 0.
TEST_F(ContractDesagio, ContractWithoutProductGivesZeroSilently) {
    detalhe(902, [&] {
        abreAba();
        EXPECT_EQ(coluna("JUROS_MOEDA"), (std::vector<double>{0, 0}));
        EXPECT_EQ(coluna("JUROS_REAIS"), (std::vector<double>{0, 0}));
        sai();
    });
    EXPECT_EQ(avisos(), QStringList());
    EXPECT_TRUE(errors_.errors().empty());
}

}  // namespace
