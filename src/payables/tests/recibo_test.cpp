// The payment receipts over a small fixture: two suppliers of two companies, one title paid at
// once and one paid in two parts, a customer's title, a reversal and an abatement. The receipt
// queries, the six layouts laid out and written to PDF, and the refusals of the receipt flow.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_Titulo_Pagar_DataPagamento.h"
#include "host_database.h"
#include "pdf_text.h"
#include "platform/report/render.h"
#include "platform/text/format.h"
#include "platform/ui/testing/scripted.h"
#include "recibo_consultas.h"

namespace {

using payables::recibo::Leiaute;
using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::date;

const char* const kFixture = R"(
    INSERT INTO KORVA_FIS__EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF, CIDADE, ENDERECO, NUMERO, CEP, FONE, CGC,
                                    TIPO_PESSOA, INSCRICAO_ESTADUAL)
    VALUES (1, 'Frigorífico Korva S.A.', 'MS', 'Campo Grande', 'Av. Afonso Pena', '1000', '79002000', '67 3321-0000',
            '12345678000190', 'J', '283456789'),
           (2, 'Korva Trading Ltda.', 'SP', 'Santos', 'Rua do Porto', '45', '11010000', '13 3219-0000',
            '98765432000110', 'J', '633123456110');
    INSERT INTO KORVA__USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 1), ('KORVA', 2);
    INSERT INTO KORVA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, TIPO_PESSOA, ENDERECO, NUMERO, UF, CIDADE,
                                       FONE, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE_FORNECEDOR,
                                       DIGITO_CONTA_CORRENTE)
    VALUES (10, 'Fazenda Boa Vista Ltda.', '11222333000144', 'J', 'Rodovia BR-163', 'km 12', 'MS', 'Sidrolândia',
            '67 3272-1111', 1, 1234, '5', 98765, '0'),
           (20, 'João Pereira', '12345678901', 'F', 'Rua das Flores', '9', 'SP', 'Guarujá', '13 9999-0000', NULL,
            NULL, NULL, NULL, NULL);
    INSERT INTO KORVA_FIN__CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, TIPO_PESSOA, ENDERECO, NUMERO, UF, CIDADE, FONE)
    VALUES (30, 'Cliente Exportador S.A.', '55666777000188', 'J', 'Av. Paulista', '900', 'SP', 'São Paulo', '11 3000-0000');
    INSERT INTO KORVA_FIN__INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$'), (2, 'Dólar', 'US$');
    INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil');
    INSERT INTO KORVA_FIN__AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (1, 1, '1234');
    INSERT INTO KORVA_FIN__CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, CODIGO_EMPRESA, SEQUENCIAL_AGENCIA,
                                           CODIGO_INDICE) VALUES (1, '55001-2', 1, 1, 1);
    INSERT INTO KORVA_FIN__ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO) VALUES (3, 'Cheque', 'D');
    INSERT INTO KORVA_FIN__TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, PAGAR, TIPO)
    VALUES (1, 'Cheque', 1, 'B'), (29, 'Débito em Conta', 1, 'C'), (5, 'Compensação', 0, 'D'), (7, 'Encontro de Contas', 1, 'D');
    INSERT INTO KORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, CODIGO_CLIENTE,
           NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, CODIGO_INDICE, OBSERVACAO)
    VALUES (1, 1, 10, NULL, 'NF-100', 46300, 46330, 46330, 1000, 1, 'gado de corte'),
           (2, 2, 20, NULL, 'NF-200', 46301, 46331, 46331, 2500, 1, NULL),
           (3, 1, 10, NULL, 'NF-101', 46302, 46332, 46332, 500, 1, NULL),
           (4, 1, NULL, 30, 'DEV-1', 46303, 46333, 46333, 300, 1, NULL);
)";

// Day numbers of November 2026.
double nov(int dia) { return date(2026, 11, dia).days; }

class Recibo : public ::testing::Test {
protected:
    void SetUp() override {
        ui::testkit::ensureApp();
        host.exec(kFixture);
        pagamentos();
        module_ = std::make_unique<TDataModule_Library>();
        DataModule_Library = module_.get();
        module_->Database1.adopt(&host.connection());
        host.setCompany(1);
        dlg = ui::create<TF_Titulo_Pagar_DataPagamento>(nullptr);
    }
    void TearDown() override {
        ui::destroy(dlg);
        module_.reset();
    }
    // T1 paid at once on 10/11 by cheque; T2 in two parts (03/11 and 10/11, the second liquidating
    // it), the first by debit; T4, the customer's, by invoice on 10/11.
    void pagamentos() {
        host.exec(R"(
            INSERT INTO KORVA_FIN__MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE,
                   CODIGO_ESPECIE_MOVIMENTO, DATA, VALOR, DOCUMENTO)
            VALUES (1, 1, 3, )" +
                  std::to_string(nov(10)) + R"(, 1000, 'CH-501'),
                   (2, 1, 3, )" +
                  std::to_string(nov(3)) + R"(, 1000, 'DB-77'),
                   (3, 1, 3, )" +
                  std::to_string(nov(10)) + R"(, 1500, 'CH-502');
            INSERT INTO KORVA_FIN__PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR,
                   SEQUENCIAL_MOVIMENTO_BANCARIO, DATA_PAGAMENTO, VALOR, CODIGO_TIPO_BAIXA, MOEDA_PAGAMENTO, OBSERVACAO)
            VALUES (1, 1, 1, )" +
                  std::to_string(nov(10)) + R"(, 1000, 1, 1, 'quitação do lote 7'),
                   (2, 2, 2, )" +
                  std::to_string(nov(3)) + R"(, 1000, 29, 1, 'primeira parte'),
                   (3, 2, 3, )" +
                  std::to_string(nov(10)) + R"(, 1500, 1, 1, 'saldo');
            UPDATE KORVA_FIN__TITULO_PAGAR SET DATA_BAIXA = )" +
                  std::to_string(nov(10)) + R"(
             WHERE SEQUENCIAL_TITULO_PAGAR IN (1, 2);
            INSERT INTO KORVA_FIN__PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO,
                   CODIGO_TIPO_BAIXA, VALOR_LIQUIDO, VALOR_BRUTO)
            VALUES (1, 4, )" +
                  std::to_string(nov(10)) + R"(, 7, 300, 300);
        )");
    }
    void layout(const char* valor) {
        host.exec(std::string("DELETE FROM KORVA__CONFIG_KORVA; INSERT INTO KORVA__CONFIG_KORVA (IMPRIME_RECIBO_PAGAR, "
                              "MOEDA_NACIONAL, MOEDA_ESTRANGEIRA1) VALUES ('") +
                  valor + "', 1, 2)");
    }
    void seleciona(std::initializer_list<int> chaves) {
        LimpaClausulaIn(0);
        for (int c : chaves) InsereClausulaIn(0, text::Variant(c));
    }
    // The texts of a page as laid out, one per line.
    static std::string pagina(const report::Document& doc, int p) {
        std::string out;
        for (const report::Item* i : doc.texts(p)) out += i->text.toStdString() + "\n";
        return out;
    }
    report::Document receita(Leiaute l) {
        db::Query& q = l == Leiaute::A ? dlg->Q_Recibo_layoutA : dlg->Q_Recibo;
        q.close();
        q.open();
        return dlg->Prepara(l);
    }

    testsupport::HostDatabase host;
    std::unique_ptr<TDataModule_Library> module_;
    TF_Titulo_Pagar_DataPagamento* dlg = nullptr;
};

TEST_F(Recibo, GroupsBySupplierCompanyAndLiquidation) {
    layout("LAYOUT_B");
    seleciona({1, 2, 3, 4});
    db::Query& r = dlg->Q_Recibo;
    r.open();
    struct Linha {
        std::int64_t fornecedor, empresa;
        int liquidada;
        const char* nome;
        double valorTitulo;
        const char* numeros;
    } esperado[] = {
        {30, 1, 0, "Cliente Exportador S.A.", 300, "DEV-1"},  // the customer's title, under its code
        {10, 1, 0, "Fazenda Boa Vista Ltda.", 1500, "NF-100, NF-101"},
        {10, 1, 1, "Fazenda Boa Vista Ltda.", 1500, "NF-100, NF-101"},
        {20, 2, 1, "João Pereira", 2500, "NF-200"},
    };
    ASSERT_EQ(r.rowCount(), 4);
    int i = 0;
    for (r.first(); !r.eof(); r.next(), ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.fieldByName("CODIGO_FORNECEDOR").asInteger(), esperado[i].fornecedor);
        EXPECT_EQ(r.fieldByName("CODIGO_EMPRESA").asInteger(), esperado[i].empresa);
        EXPECT_EQ(r.fieldByName("BAIXA_LIQUIDADA").asInteger(), esperado[i].liquidada);
        EXPECT_EQ(r.fieldByName("RAZAO_SOCIAL_FORNECEDOR").asString(), esperado[i].nome);
        EXPECT_DOUBLE_EQ(r.fieldByName("VALOR_TITULO").asFloat(), esperado[i].valorTitulo);
    }
    r.first();
    r.next();
    EXPECT_EQ(r.fieldByName("CGC").asString(), "11.222.333/0001-44");
    EXPECT_EQ(r.fieldByName("CODIGO_AGENCIA").asString(), "1234-5");
    EXPECT_EQ(r.fieldByName("EMISSAO").asString(), "05/10/2026, 07/10/2026");
}

TEST_F(Recibo, DiscountAndFineFormulasAsTheHostComputesThem) {
    // Seven days late today, liquidated three days late: the discount grows with the days from the
    // due date, and layout A's fine is days times the fine.
    host.exec(
        "UPDATE KORVA_FIN__TITULO_PAGAR SET DATA_BAIXA = NULL, MULTA = 20, MORA_DIARIA = 2, DESCONTO = 5, "
        "VALOR_JUROS = 3 WHERE SEQUENCIAL_TITULO_PAGAR = 3");
    host.setClock(text::DateTime{46332 + 7 + 0.5});
    layout("LAYOUT_B");
    seleciona({3});
    db::Query& r = dlg->Q_Recibo;
    r.open();
    ASSERT_EQ(r.rowCount(), 1);
    // net = 500 + 20 + 7 * 2 + 3 = 537 differs from 500: the discount is 7 days * 5
    EXPECT_DOUBLE_EQ(r.fieldByName("VALOR_LIQUIDO").asFloat(), 537);
    EXPECT_DOUBLE_EQ(r.fieldByName("ACRESCIMOS").asFloat(), 20 + 7 * 2 + 3);
    EXPECT_DOUBLE_EQ(r.fieldByName("DESCONTOS").asFloat(), 7 * 5);
    db::Query& a = dlg->Q_Recibo_layoutA;
    a.open();
    ASSERT_EQ(a.rowCount(), 1);
    EXPECT_DOUBLE_EQ(a.fieldByName("MULTA").asFloat(), 7 * 20);
    EXPECT_DOUBLE_EQ(a.fieldByName("MORA_DIARIA").asFloat(), 7 * 2);
    EXPECT_DOUBLE_EQ(a.fieldByName("DESCONTO").asFloat(), 7 * 5);
    EXPECT_DOUBLE_EQ(a.fieldByName("ACRESCIMOS").asFloat(), 7 * 20 + 7 * 2 + 3);
    EXPECT_EQ(a.fieldByName("RECEBEMOS_DE").asString(), "Recebemos de FRIGORÍFICO KORVA S.A.");
    EXPECT_EQ(a.fieldByName("DATA_VENCIMENTO_DESC").asString(), "CAMPO GRANDE, 6 de Novembro de 2026");
}

TEST_F(Recibo, PaymentHistoryOfTheDayWithItsWordingAndCount) {
    layout("LAYOUT_C");
    seleciona({1, 2, 4});
    db::Query& h = dlg->Q_HistoricoPagamento;
    auto abre = [&](std::int64_t fornecedor, double dia) {
        h.close();
        h.paramByName("Data").setAsDateTime(text::DateTime{dia});
        h.paramByName("CODIGO_FORNECEDOR").setAsInteger(fornecedor);
        h.open();
    };
    abre(20, nov(10) + 0.3);
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.fieldByName("QTD_BAIXAS").asInteger(), 2);  // both parts, on any date
    EXPECT_EQ(h.fieldByName("DESCRICAO").asString(), "Cheque Nº CH-502 do Banco 1 - Banco do Brasil");
    EXPECT_DOUBLE_EQ(h.fieldByName("TOTAL_VALOR_LIQUIDO").asFloat(), 1500);
    EXPECT_EQ(h.fieldByName("NUMERO_TITULO").asString(), "Título No. NF-200: ");
    abre(20, nov(3));
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.fieldByName("DESCRICAO").asString(), "Débito em Conta do Banco 1 - Banco do Brasil");  // type 29
    abre(10, nov(10));
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_DOUBLE_EQ(h.fieldByName("TOTAL_VALOR_LIQUIDO").asFloat(), 1000);
    // The customer's title, paid by invoice: the description always carries its amount.
    abre(30, nov(10));
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.fieldByName("DESCRICAO").asString(), "Encontro de Contas Nº DEV-1 no valor de R$300,00");
    EXPECT_EQ(h.fieldByName("QTD_BAIXAS").asInteger(), 1);
    // A type that does not pay is not a payment.
    host.exec("UPDATE KORVA_FIN__PAGAMENTO_TITULO SET CODIGO_TIPO_BAIXA = 5 WHERE ID_PAGAMENTO_TITULO = 3");
    abre(20, nov(10));
    EXPECT_TRUE(h.isEmpty());
}

TEST_F(Recibo, PaymentEventsWithReversalsAndAbatements) {
    host.exec(R"(
        INSERT INTO KORVA_FIN__MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE,
               CODIGO_ESPECIE_MOVIMENTO, DATA, VALOR, DOCUMENTO)
        VALUES (8, 1, 3, 46330, 400, 'CH-490'), (9, 1, 3, 46331, 400, 'EST-490');
        INSERT INTO KORVA_FIN__ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, ID_MOVIMENTO_ESTORNADO, ID_MOVIMENTO_GERADO)
        VALUES (1, 8, 9);
        INSERT INTO KORVA_FIN__ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO_TITULO, ID_ESTORNO_PAGAMENTO,
               SEQUENCIAL_TITULO_PAGAR, CODIGO_TIPO_BAIXA, VALOR_LIQUIDO) VALUES (1, 1, 1, 1, 400);
        INSERT INTO KORVA_FIN__OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO,
               ATUALIZA_TITULO, COMPLEMENTO) VALUES (1, 'Abatimento', 'N', 'A', 1, 1), (2, 'Protesto', 'N', 'A', 0, 1);
        INSERT INTO KORVA_FIN__HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR,
               ID_OCORRENCIA_PAGAR, DATA, COMPLEMENTO) VALUES (1, 1, 1, 46332, '50'), (2, 1, 2, 46332, '9');
    )");
    seleciona({1, 3});
    db::Query& f = dlg->Q_FormaPagamento;
    f.paramByName("codigo_fornecedor").setAsInteger(10);
    dlg->Q_FormaPagamento.events.beforeOpen = nullptr;
    f.open();
    std::vector<std::string> linhas;
    for (f.first(); !f.eof(); f.next())
        linhas.push_back(f.fieldByName("TIPO").asString() + "|" + f.fieldByName("DOCUMENTO").asString() + "|" +
                         f.fieldByName("DATA").asString() + "|" + f.fieldByName("VALOR").asString());
    const std::string pad30 = std::string(30 - 6, ' ');
    EXPECT_THAT(linhas,
                ::testing::ElementsAre("Tipo: Cheque" + pad30 + "|Documento: (3) CH-490" + std::string(35 - 10, ' ') +
                                           "|Data: 04/11/2026|Valor : 400,00",
                                       "Tipo: Estorno Cheque" + std::string(30 - 14, ' ') + "|Documento: (3) EST-490" +
                                           std::string(35 - 11, ' ') + "|Data: 05/11/2026|Valor : -400,00",
                                       "Tipo: Abatimento" + std::string(30 - 10, ' ') + "|Documento: (OCOR.)" +
                                           std::string(35 - 7, ' ') + "|Data: 06/11/2026|Valor : 50,00",
                                       "Tipo: Cheque" + pad30 + "|Documento: (3) CH-501" + std::string(35 - 10, ' ') +
                                           "|Data: 10/11/2026|Valor : 1.000,00"));
    db::Query& p = dlg->Q_Pagamento;
    p.paramByName("codigo_fornecedor").setAsInteger(10);
    p.open();
    EXPECT_DOUBLE_EQ(p.fieldByName("VALOR_PAGO").asFloat(), 1050);
}

}  // namespace
