// The tab "Invoices Vinculadas" of the contract detail screen on the stand-in host database: each
// link with its invoiced and liquidated values in reais and its exchange variation, the
// contract's totals, the grid's footer and its advance check box, and when the links are read
// again.
#include <gtest/gtest.h>

#include <QLabel>

#include <functional>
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

// Day numbers: 46086 = 05/03/2026, 46090 = 09/03/2026, 46091 = 10/03/2026 (today).
//
// Invoice 1 has two containers: order 11's with issued notas of 1.000 and 500 (a cancelled one
// and the container's products do not count), and order 12's without notas, valued by its
// products: by weight 12,5 x 2,6667 = 33,33; by the expedited quantity 10 x 2,3454 = 23,45; by
// the ordered quantity, none expedited, 3 x 1,0012 = 3,00 (each rounded: 59,78; rounded once it
// would be 59,79). So 1.559,78, or 8.110,856 in reais at the link's rate of 5,2. Invoice 2 has
// no container; invoice 3's container has an issued nota of 3.000.
class ContractLinksTab : public exchange_contracts::fixture::ContractFixture {
protected:
    void SetUp() override {
        seed();
        abreContratos(0);
    }

    void seed() {
        host_.exec(R"(
            INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL)
                VALUES (1, 'Exportadora Um'), (2, 'Filial Dois'), (3, 'Exportadora Três');
            INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 1), ('KORVA', 2), ('KORVA', 3);
            INSERT INTO KORVA__CONFIG_KORVA (PLANO_CONTAS_UNIFICADO, MOEDA_NACIONAL) VALUES (0, 1);
            INSERT INTO KORVA_VEN__PARAMETRO_EXPORTACAO (CODIGO_EMPRESA, UTILIZA_LIQ_INVOICE_CONTRATO)
                VALUES (1, NULL), (3, 1);
            INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco Alfa');
            INSERT INTO KORVA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$');
            INSERT INTO KORVA_FIN__CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, NUMERO_CONTRATO, OPERACAO,
                    CODIGO_BANCO, MOEDA, DATA_CONTRATO, VALOR_TOTAL, VALOR_CAMBIO)
                VALUES (900, 1, 'CC-900', 'C', 1, 2, 46080, 10000, 5),
                       (901, 1, 'CP-901', 'P', 1, 2, 46080, 10000, 5),
                       (902, 1, 'CE-902', 'E', 1, 1, 46080, 10000, 1),
                       (903, 1, 'CF-903', 'F', 1, 1, 46080, 10000, 1),
                       (904, 3, 'CC-904', 'C', 1, 2, 46080, 10000, 5),
                       (905, 2, 'CC-905', 'C', 1, 2, 46080, 10000, 5),
                       (906, 1, 'CC-906', 'C', 1, 1, 46080, 10000, 1);
            INSERT INTO KORVA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA, NUMERO_REFERENCIA_FRIGORIFICO, CODIGO_EMPRESA)
                VALUES (1, 'PF-1', 1), (2, 'PF-2', 1), (3, 'PF-3', 1), (11, 'PF-11', 1), (12, 'PF-12', 1),
                       (13, 'PF-13', 1);
            INSERT INTO KORVA_VEN__INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, VALOR_TOTAL)
                VALUES (1, 'INV-1', 1, 5000), (2, 'INV-2', 2, 5000), (3, 'INV-3', 3, 5000);
            INSERT INTO KORVA_VEN__CONTAINER (ID_CONTAINER, ID_INVOICE, SEQUENCIAL_PEDIDO)
                VALUES (1, 1, 11), (2, 1, 12), (3, 3, 13);
            INSERT INTO KORVA_VEN__CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, ID_CONTAINER, PESO_EXPEDIDO,
                    QUANTIDADE_EXPEDIDA, QUANTIDADE_PEDIDA, VALOR_UNITARIO, TIPO_UNIDADE)
                VALUES (1, 1, 50, 5, 5, 99, 'P'),
                       (2, 2, 12.5, 4, 4, 2.6667, 'P'),
                       (3, 2, 99, 10, 12, 2.3454, 'U'),
                       (4, 2, 7, NULL, 3, 1.0012, 'C');
            INSERT INTO KORVA_MAT__NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NUMERO_NOTA, SERIE,
                    SEQUENCIAL_PEDIDO, SITUACAO, VALOR_TOTAL)
                VALUES (1, 1, 5001, '1', 11, 'I', 1000), (2, 1, 5002, '1', 11, 'I', 500), (3, 1, 5003, '1', 11, 'C', 9999),
                       (4, 1, 5004, '1', 13, 'I', 3000);
            INSERT INTO KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO,
                    ID_INVOICE, CODIGO_EMPRESA, DATA_CRIACAO, DATA_MOVIMENTO, VALOR, ADIANTAMENTO, DATA_LIQUIDACAO,
                    TAXA_CONVERSAO, SEQUENCIAL_NOTA_SAIDA)
                VALUES (1, 900, 1, 1, 46086.4, 46086, 1500, 1, 46090, 5.2, 1),
                       (2, 900, 2, 1, 46090.6, NULL, 700, 0, NULL, NULL, NULL),
                       (3, 901, 1, 1, 46086.4, 46086, 1500, 0, 46090, 5.2, 1),
                       (4, 902, 3, 1, 46086.4, 46086, 3000, 0, 46090, NULL, 4),
                       (5, 903, 3, 1, 46086.4, 46086, 3000, 0, 46090, NULL, 4),
                       (6, 904, 2, 3, 46086.4, 46086, 1000, 0, 46090, 5.1, NULL),
                       (7, 904, 2, 3, 46086.4, 46087, 1000, 0, 46090, 5.1, NULL),
                       (8, 904, 2, 3, 46086.4, 46088, 1000, 0, NULL, NULL, NULL),
                       (9, 905, 2, 2, 46086.4, 46086, 1000, 0, NULL, NULL, NULL);
            INSERT INTO KORVA_FIN__RECEBIMENTO_FATURA (ID_RECEBIMENTO_FATURA, ID_MOVIMENTO_CONTRATO_CAMBIO, VALOR,
                    TAXA_CAMBIO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2)
                VALUES (1, 1, 1500, 5.2, NULL, NULL, NULL, NULL),
                       (2, 4, 2900, NULL, NULL, NULL, NULL, NULL), (3, 4, 50, 1, NULL, NULL, NULL, NULL),
                       (4, 5, 2950, 1, NULL, NULL, NULL, NULL),
                       (5, 6, 1000, 5.1, 10, NULL, 5, NULL),
                       (6, 7, 1000, 5.1, NULL, NULL, 3, 4);
            INSERT INTO KORVA_FIN__CONTRATO_CAMBIO_MOVIMENTO (ID_CONTRATO_CAMBIO_MOVIMENTO, ID_CONTRATO_CAMBIO, DATA,
                    VALOR, TIPO)
                VALUES (1, 900, 46086, 150, 'D'), (2, 900, 46086, 50.25, 'D'), (3, 900, 46086, 9999, 'M');
        )");
    }

    db::Query& mt() { return lista_->MainTable; }
    db::Query& q() { return detalhe_->Q_ValoresAplicados; }
    std::vector<std::string> textos(const char* nome) {
        std::vector<std::string> v;
        for (int r = 0; r < q().rowCount(); ++r) v.push_back(q().fieldByName(nome).textAt(r));
        return v;
    }
    // Shows contract `id` for alteration and runs the script on the screen.
    void detalhe(int id, const std::function<void()>& script) {
        modal_.then([&](ui::Form&) { script(); }, "TF_ContratoCambioDetalhe");
        ASSERT_TRUE(mt().locate("ID_CONTRATO_CAMBIO", id));
        detalhe_->AlteraRegistro(mt());
    }
    void abreAba(ui::TabSheet* aba) {
        detalhe_->PageControl1->setActivePage(aba);
        detalhe_->PageControl1Change(detalhe_->PageControl1);
    }
    void sai() {
        if (mt().updatesPending() || RegistroAlterado(&mt())) boxes_.answer(ui::mrNo, "Deseja gravar");
        detalhe_->B_Sair->Click();
    }
    QString rodape() const {
        auto* l = detalhe_->grdInvoicesVinculadas->findChild<QLabel*>("grdInvoicesVinculadas_Footer_VALOR");
        return l ? l->text() : QString("(sem rodapé)");
    }
    QStringList avisos() const {
        QStringList t = boxes_.texts();
        t.removeIf([](const QString& s) { return s.contains("Deseja gravar"); });
        return t;
    }
};

// Each link's invoiced value (notas, else products), its liquidated value in reais and the
// variation: the foreign contracts through the link's rate, the national ones from the receipts;
// the sign reversed for spot operations (P and F); with the company's liquidation by contract,
// the receipt's increase, else its discount, else nothing.
TEST_F(ContractLinksTab, EachLinkWithItsValuesInReaisAndItsVariation) {
    struct Case {
        int contrato;
        std::vector<std::string> invoices, original, liquidacao, taxa, variacao;
    };
    const Case cases[] = {
        // ACC in dollars: 1.559,78 x 5,2 against 1.500 x 5,2; the open link has neither.
        {900, {"INV-1", "INV-2"}, {"8.110,86", ""}, {"7.800,00", ""}, {"5,2000", "0,0000"}, {"310,86", ""}},
        // Spot in dollars: the same link, the variation reversed.
        {901, {"INV-1"}, {"8.110,86"}, {"7.800,00"}, {"5,2000"}, {"-310,86"}},
        // ACE in reais: the nota's 3.000 against the two receipts' 2.900 + 50, in one row.
        {902, {"INV-3"}, {"3.000,00"}, {"2.950,00"}, {"0,0000"}, {"50,00"}},
        // "F", the older spot code, is reversed as P is.
        {903, {"INV-3"}, {"3.000,00"}, {"2.950,00"}, {"0,0000"}, {"-50,00"}},
        // Liquidation by contract: increase 10 (the discount left aside), discount 3 + 4, neither.
        {904,
         {"INV-2", "INV-2", "INV-2"},
         {"0,00", "0,00", ""},
         {"5.100,00", "5.100,00", ""},
         {"5,1000", "5,1000", "0,0000"},
         {"10,00", "-7,00", "0,00"}},
        // A company without export parameters shows no links.
        {905, {}, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contrato);
        detalhe(c.contrato, [&] {
            EXPECT_EQ(q().state(), db::DatasetState::Browse);
            EXPECT_EQ(textos("NUMERO_INVOICE"), c.invoices);
            EXPECT_EQ(textos("VALOR_ORIGINAL"), c.original);
            EXPECT_EQ(textos("VALOR_LIQUIDACAO_MOEDA"), c.liquidacao);
            EXPECT_EQ(textos("TAXA_CONVERSAO"), c.taxa);
            EXPECT_EQ(textos("VARIACAO_CAMBIO"), c.variacao);
            sai();
        });
    }
    EXPECT_EQ(avisos(), QStringList());
    EXPECT_TRUE(errors_.errors().empty());
}

// The contract's totals on every row and under the captions in its currency; the link date
// falls back to the day the link was created; the earliest and latest link dates; the grid's
// columns, its footer and the advance ticked only where the link is one.
TEST_F(ContractLinksTab, TotalsCaptionsAndGrid) {
    detalhe(900, [&] {
        abreAba(detalhe_->tsInvoicesVinculadas);
        EXPECT_EQ(textos("DATA_MOVIMENTO"), (std::vector<std::string>{"05/03/2026", "09/03/2026"}));
        EXPECT_EQ(textos("DATA_LIQUIDACAO"), (std::vector<std::string>{"09/03/2026", ""}));
        EXPECT_EQ(textos("VALOR_LIQUIDACAO_MOV"), (std::vector<std::string>{"1.500,00", "0,00"}));
        EXPECT_EQ(textos("TOTAL_APLICADO"), (std::vector<std::string>{"2.200,00", "2.200,00"}));
        EXPECT_EQ(textos("VALOR_LIQUIDACAO"), (std::vector<std::string>{"1.500,00", "1.500,00"}));
        EXPECT_EQ(q().fieldByName("MENOR_DATA_MOVIMENTO").asDateTime().days, 46086);
        EXPECT_EQ(q().fieldByName("MAIOR_DATA_MOVIMENTO").asDateTime().days, 46090);
        EXPECT_EQ(textos("NOTA_SAIDA"), (std::vector<std::string>{"5001", ""}));
        EXPECT_EQ(textos("ORDEM_VENDA"), (std::vector<std::string>{"PF-1", "PF-2"}));

        EXPECT_EQ(detalhe_->lblTotalVinculado->text(), "Total Vinculado (US$)");
        EXPECT_EQ(detalhe_->lblSaldoLiquidar->text(), "Saldo a Liquidar (US$)");
        EXPECT_EQ(detalhe_->edtTotalVinculado->text(), "2.200,00");
        EXPECT_EQ(detalhe_->edtDespesasFinanceiras->text(), "200,25");  // the expenses, not the movement
        EXPECT_EQ(detalhe_->edtSaldoVincular->text(), "7.800,00");
        EXPECT_EQ(detalhe_->edtSaldoLiquidar->text(), "700,00");

        ui::DBGrid* g = detalhe_->grdInvoicesVinculadas;
        QStringList titulos;
        for (int c = 0; c < g->datasetModel().columnCount(); ++c)
            titulos << g->datasetModel().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(titulos,
                  (QStringList{"Data Vinculação", "Ordem Venda", "Invoice", "Valor (US$)", "Adiantamento",
                               "Data Liquidação", "Valor Liquidação ", "Valor Original Faturamento (R$)",
                               "Valor Liquidação (R$)", "Cotação Liquidação", "Variação Cambio", "Nota Fiscal"}));
        EXPECT_EQ(rodape(), "2.200,00");
        const int adiantamento = 4;
        auto& modelo = g->datasetModel();
        EXPECT_EQ(modelo.data(modelo.index(0, adiantamento), Qt::CheckStateRole).toInt(), Qt::Checked);
        EXPECT_EQ(modelo.data(modelo.index(1, adiantamento), Qt::CheckStateRole).toInt(), Qt::Unchecked);
        // Read-only: a click on the box changes nothing.
        EXPECT_FALSE(modelo.flags(modelo.index(1, adiantamento)) & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(modelo.setData(modelo.index(1, adiantamento), Qt::Checked, Qt::CheckStateRole));
        EXPECT_EQ(modelo.data(modelo.index(1, adiantamento), Qt::CheckStateRole).toInt(), Qt::Unchecked);
        EXPECT_FALSE(q().updatesPending());
        sai();
    });
    EXPECT_EQ(host_
                  .value("SELECT ADIANTAMENTO FROM KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO "
                         "WHERE ID_MOVIMENTO_CONTRATO_CAMBIO = 2")
                  .toInt(),
              0);
    EXPECT_EQ(avisos(), QStringList());
    EXPECT_TRUE(errors_.errors().empty());
}

// Leaving "Valor Contrato" reads the links again against the value typed (the balance follows
// it before anything is saved); opening the tab reads them again, with what the database holds
// now, and the footer follows the rows.
TEST_F(ContractLinksTab, ReadAgainOnLeavingTheValueAndOnOpeningTheTab) {
    detalhe(900, [&] {
        mt().fieldByName("VALOR_TOTAL").setAsFloat(12000);
        detalhe_->DBEditVALOR_TOTALExit(detalhe_->DBEditVALOR_TOTAL);
        EXPECT_EQ(detalhe_->edtSaldoVincular->text(), "9.800,00");
        EXPECT_EQ(mt().fieldByName("VALOR_TOTAL_CONVERSAO").asFloat(), 60000);

        host_.exec(R"(INSERT INTO KORVA_FIN__MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO,
                        ID_CONTRATO_CAMBIO, ID_INVOICE, CODIGO_EMPRESA, DATA_MOVIMENTO, VALOR)
                      VALUES (20, 900, 3, 1, 46084, 500))");
        abreAba(detalhe_->tsGeral);
        EXPECT_EQ(q().rowCount(), 2);  // another tab reads nothing
        abreAba(detalhe_->tsInvoicesVinculadas);
        EXPECT_EQ(textos("NUMERO_INVOICE"), (std::vector<std::string>{"INV-3", "INV-1", "INV-2"}));
        EXPECT_EQ(detalhe_->edtTotalVinculado->text(), "2.700,00");
        EXPECT_EQ(detalhe_->edtSaldoVincular->text(), "9.300,00");
        EXPECT_EQ(detalhe_->edtSaldoLiquidar->text(), "1.200,00");
        EXPECT_EQ(q().fieldByName("MENOR_DATA_MOVIMENTO").asDateTime().days, 46084);
        EXPECT_EQ(rodape(), "2.700,00");
        sai();
    });
    // Nothing of it was saved.
    EXPECT_EQ(
        host_.value("SELECT VALOR_TOTAL FROM KORVA_FIN__CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = 900").toDouble(),
        10000);
    EXPECT_EQ(avisos(), QStringList());
    EXPECT_TRUE(errors_.errors().empty());
}

// A contract without links, or in reais: the tab is empty, its totals blank and its footer 0;
// the captions follow the currency.
TEST_F(ContractLinksTab, ContractWithoutLinks) {
    detalhe(906, [&] {
        abreAba(detalhe_->tsInvoicesVinculadas);
        EXPECT_TRUE(q().isEmpty());
        EXPECT_EQ(detalhe_->edtTotalVinculado->text(), "");
        EXPECT_EQ(detalhe_->lblTotalVinculado->text(), "Total Vinculado (R$)");
        EXPECT_EQ(rodape(), "0,00");
        sai();
    });
    EXPECT_TRUE(errors_.errors().empty());
}

// The demo's contract 300000010: the invoice with a billed container and one valued by its
// products (18.000 + 1.250,5 kg x 6,3333 + 310 x 12,3456 + 9 ordered x 101,2345 = 30.658,04 at
// 5,25), and the open link on an invoice without a nota.
TEST(ContractLinksTabDemo, TheDemoContractShowsBothWaysOfValuingAnInvoice) {
    testsupport::HostDatabase host(testsupport::HostOptions{.demo = true});
    db::Database database;
    database.adopt(&host.connection());
    db::Query q(&database);
    q.setSql(TF_ContratoCambioDetalhe::kValoresAplicadosSql);
    const text::Variant id =
        host.value("SELECT ID_CONTRATO_CAMBIO FROM KORVA_FIN__CONTRATO_CAMBIO WHERE NUMERO_CONTRATO = '300000010'");
    ASSERT_FALSE(id.isNull());
    q.paramByName("ID_CONTRATO_CAMBIO").setValue(id);
    q.paramByName("VALOR").setValue(100000.0);
    q.paramByName("OPERACAO").setValue(std::string("C"));
    q.paramByName("MOEDA").setValue(2);
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_NEAR(q.fieldByName("VALOR_ORIGINAL").asFloat(), 30658.04 * 5.25, 1e-6);
    EXPECT_NEAR(q.fieldByName("VARIACAO_CAMBIO").asFloat(), 29704.71, 1e-6);
    EXPECT_EQ(q.fieldByName("NUMERO_INVOICE").asString(), "INV-1-9101");
    q.next();
    EXPECT_TRUE(q.fieldByName("VALOR_ORIGINAL").isNull());  // open: no rate yet
    EXPECT_EQ(q.fieldByName("ADIANTAMENTO").asInteger(), 1);
    EXPECT_EQ(q.fieldByName("TOTAL_APLICADO").asFloat(), 35000);
    EXPECT_EQ(q.fieldByName("SALDO_APLICAR").asFloat(), 65000);
    EXPECT_EQ(q.fieldByName("SALDO_LIQUIDAR").asFloat(), 10000);
}

}  // namespace
