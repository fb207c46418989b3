// The payment receipts over a small fixture: two suppliers of two companies, one title paid at
// once and one paid in two parts, a customer's title, a reversal and an abatement. The receipt
// queries, the six layouts laid out and written to PDF, and the refusals of the receipt flow.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "U_Datamodule_Library.h"
#include "U_KORVA.h"
#include "U_Titulo_Pagar_DataPagamento.h"
#include "forms/U_Preview.h"
#include "host_database.h"
#include "pdf_text.h"
#include "platform/report/render.h"
#include "platform/text/format.h"
#include "platform/ui/datasource.h"
#include "platform/ui/testing/scripted.h"
#include "recibo_consultas.h"

namespace {

using payables::recibo::Leiaute;
using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::date;

// Dates are stored as day numbers: 46330 is 04/11/2026. Supplier 20 has no bank details, title 4
// belongs to a customer and so has a null supplier, and title 3 never receives a payment in the
// shared setup. Settlement type 5 is the one with PAGAR = 0, used to show that such a settlement
// does not count as a payment. Changing an amount or a date here shifts the expected figures in
// many tests below.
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

// Gives each test a fresh database with the fixture and its payments, a data module working on
// that same connection, and the payment date dialog whose queries are under test. Tests pick a
// layout and a selection first and open the queries afterwards.
class Recibo : public ::testing::Test {
protected:
    // The order matters. The application must exist before the dialog, because Qt allows no widget
    // without one, and the module must have adopted the test connection before the dialog is
    // created, so that its queries find the fixture rows. Company 1 is made the current one, which
    // later decides the logo on the receipts.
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
    // The dialog goes before the module, the reverse of their creation, since its queries work on
    // the module's database.
    void TearDown() override {
        ui::destroy(dlg);
        module_.reset();
    }
    // T1 paid at once on 10/11 by cheque; T2 in two parts (03/11 and 10/11, the second liquidating
    // it), the first by debit; T4, the customer's, by invoice on 10/11.
    void pagamentos() {
        // The two parts of title 2 add up to its face value, 1000 + 1500 = 2500, and only the
        // second falls on its liquidation day, 10/11. Title 4 is paid through an invoice, with no
        // bank movement, and its DATA_BAIXA stays null, so it counts as not liquidated. The day
        // numbers are spliced in as decimals, which SQL reads as plain numbers.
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
    // Replaces the configuration row instead of adding one, so a test can switch layouts
    // repeatedly and a single row remains. The currencies 1 and 2 are the real and the dollar of
    // the fixture.
    void layout(const char* valor) {
        host.exec(std::string("DELETE FROM KORVA__CONFIG_KORVA; INSERT INTO KORVA__CONFIG_KORVA (IMPRIME_RECIBO_PAGAR, "
                              "MOEDA_NACIONAL, MOEDA_ESTRANGEIRA1) VALUES ('") +
                  valor + "', 1, 2)");
    }
    // Clears key list 0 before filling it, so a second call replaces the earlier selection. The
    // receipt queries read their titles from this list, which means the call has to come before
    // they are opened.
    void seleciona(std::initializer_list<int> chaves) {
        LimpaClausulaIn(0);
        for (int c : chaves) InsereClausulaIn(0, text::Variant(c));
    }
    // The texts of a page as laid out, one per line.
    static std::string pagina(const report::Document& doc, int p) {
        // Pages count from 0. The line break after each text lets a test check where a text ends,
        // as with the closing sentence that must stop after "recibo. ".
        std::string out;
        for (const report::Item* i : doc.texts(p)) out += i->text.toStdString() + "\n";
        return out;
    }
    // Layout A has its own query and the other five share Q_Recibo. Closing before opening makes
    // the query read the data again, so updates, a new selection or a new layout made since the
    // last call take effect. Prepara then builds the document from the open query.
    report::Document receita(Leiaute l) {
        db::Query& q = l == Leiaute::A ? dlg->Q_Recibo_layoutA : dlg->Q_Recibo;
        q.close();
        q.open();
        return dlg->Prepara(l);
    }

    // Declared before the module so that it is destroyed after it: the module works on a
    // connection that belongs to this host.
    testsupport::HostDatabase host;
    std::unique_ptr<TDataModule_Library> module_;
    // Created in SetUp and released through ui::destroy in TearDown; no smart pointer owns it.
    TF_Titulo_Pagar_DataPagamento* dlg = nullptr;
};

// Supplier 10 yields two rows because NF-100 is liquidated and NF-101 is not. Both rows still
// carry the total of the two titles, 1000 + 500 = 1500, so the amount belongs to the supplier and
// company, not to the liquidation state. The expected order follows the names, with the open group
// before the liquidated one, which puts customer 30 first.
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
    // Stops the test on a wrong count, because the loop below indexes the four expected rows by
    // position.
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
    // Moves to the open group of supplier 10. The tax number comes out formatted, the branch is
    // joined to its digit, and the issue dates list both titles: 46300 is 05/10/2026 and 46302 is
    // 07/10/2026.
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
    // Title 3 is due on day 46332, so the clock stands at midday seven days later. The half day
    // must not count: the formulas below all use 7, not 7.5.
    host.setClock(text::DateTime{46332 + 7 + 0.5});
    layout("LAYOUT_B");
    seleciona({3});
    db::Query& r = dlg->Q_Recibo;
    r.open();
    ASSERT_EQ(r.rowCount(), 1);
    // net = 500 + 20 + 7 * 2 + 3 = 537 differs from 500: the discount is 7 days * 5
    EXPECT_DOUBLE_EQ(r.fieldByName("VALOR_LIQUIDO").asFloat(), 537);
    // The additions are everything above the face value: 20 + 14 + 3 = 37, and 500 + 37 gives the
    // net of 537. The discount of 35 is reported separately and is not taken off that net.
    EXPECT_DOUBLE_EQ(r.fieldByName("ACRESCIMOS").asFloat(), 20 + 7 * 2 + 3);
    EXPECT_DOUBLE_EQ(r.fieldByName("DESCONTOS").asFloat(), 7 * 5);
    db::Query& a = dlg->Q_Recibo_layoutA;
    a.open();
    ASSERT_EQ(a.rowCount(), 1);
    // Layout A multiplies the fine by the days late, 7 * 20 = 140, where the shared query adds the
    // 20 once. Its additions therefore reach 140 + 14 + 3 = 157 instead of 37.
    EXPECT_DOUBLE_EQ(a.fieldByName("MULTA").asFloat(), 7 * 20);
    EXPECT_DOUBLE_EQ(a.fieldByName("MORA_DIARIA").asFloat(), 7 * 2);
    EXPECT_DOUBLE_EQ(a.fieldByName("DESCONTO").asFloat(), 7 * 5);
    EXPECT_DOUBLE_EQ(a.fieldByName("ACRESCIMOS").asFloat(), 7 * 20 + 7 * 2 + 3);
    EXPECT_EQ(a.fieldByName("RECEBEMOS_DE").asString(), "Recebemos de FRIGORÍFICO KORVA S.A.");
    // The place and date line takes the due date, day 46332, and not the date set on the clock.
    EXPECT_EQ(a.fieldByName("DATA_VENCIMENTO_DESC").asString(), "CAMPO GRANDE, 6 de Novembro de 2026");
}

TEST_F(Recibo, PaymentHistoryOfTheDayWithItsWordingAndCount) {
    layout("LAYOUT_C");
    seleciona({1, 2, 4});
    db::Query& h = dlg->Q_HistoricoPagamento;
    // Parameters are set while the query is closed and take effect on the next open, so each call
    // gives a fresh result for one supplier and one day.
    auto abre = [&](std::int64_t fornecedor, double dia) {
        h.close();
        h.paramByName("Data").setAsDateTime(text::DateTime{dia});
        h.paramByName("CODIGO_FORNECEDOR").setAsInteger(fornecedor);
        h.open();
    };
    // The payment is stored at a whole day, so finding it with a time of 0.3 shows that the time
    // of day is ignored.
    abre(20, nov(10) + 0.3);
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.fieldByName("QTD_BAIXAS").asInteger(), 2);  // both parts, on any date
    EXPECT_EQ(h.fieldByName("DESCRICAO").asString(), "Cheque Nº CH-502 do Banco 1 - Banco do Brasil");
    EXPECT_DOUBLE_EQ(h.fieldByName("TOTAL_VALOR_LIQUIDO").asFloat(), 1500);
    EXPECT_EQ(h.fieldByName("NUMERO_TITULO").asString(), "Título No. NF-200: ");
    abre(20, nov(3));
    ASSERT_EQ(h.rowCount(), 1);
    // The movement of this payment has the document DB-77, yet the description leaves the number
    // out, unlike the cheque above.
    EXPECT_EQ(h.fieldByName("DESCRICAO").asString(), "Débito em Conta do Banco 1 - Banco do Brasil");  // type 29
    abre(10, nov(10));
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_DOUBLE_EQ(h.fieldByName("TOTAL_VALOR_LIQUIDO").asFloat(), 1000);
    // The customer's title, paid by invoice: the description always carries its amount.
    abre(30, nov(10));
    // The customer's code 30 goes through the supplier parameter, as customers appear under their
    // own code in these queries. The description takes the title's number as its document, since
    // an invoice payment has no bank movement.
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.fieldByName("DESCRICAO").asString(), "Encontro de Contas Nº DEV-1 no valor de R$300,00");
    EXPECT_EQ(h.fieldByName("QTD_BAIXAS").asInteger(), 1);
    // A type that does not pay is not a payment.
    host.exec("UPDATE KORVA_FIN__PAGAMENTO_TITULO SET CODIGO_TIPO_BAIXA = 5 WHERE ID_PAGAMENTO_TITULO = 3");
    abre(20, nov(10));
    EXPECT_TRUE(h.isEmpty());
}

// The events of supplier 10 come from three sources: payments, reversed movements and title
// occurrences. Movement 8 is the cheque that was reversed and movement 9 the one generated by the
// reversal, and both must show, with opposite signs. Of the two occurrences only the one with
// ATUALIZA_TITULO = 1 is listed, so "Protesto" must be absent.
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
    // Removes the handler that would run before the query opens, so that the supplier set by hand
    // on the line above is the one used, without a receipt row to take it from.
    dlg->Q_FormaPagamento.events.beforeOpen = nullptr;
    f.open();
    std::vector<std::string> linhas;
    for (f.first(); !f.eof(); f.next())
        linhas.push_back(f.fieldByName("TIPO").asString() + "|" + f.fieldByName("DOCUMENTO").asString() + "|" +
                         f.fieldByName("DATA").asString() + "|" + f.fieldByName("VALOR").asString());
    // The type is padded to 30 characters and the document to 35, which keeps the columns aligned.
    // Each subtraction takes off the length of the visible text: "Cheque" has 6 letters and "(3)
    // CH-490" has 10 characters. The rows are expected in date order, from 04/11 to 10/11.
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
    // The cheque and its reversal cancel out, and the abatement counts as paid: 400 - 400 + 50 +
    // 1000 = 1050.
    EXPECT_DOUBLE_EQ(p.fieldByName("VALOR_PAGO").asFloat(), 1050);
}

}  // namespace

namespace {

// Every text of every page of the document, each item on its own line.
std::string todos(const report::Document& doc) {
    std::string out;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const report::Item* i : doc.texts(p)) out += i->text.toStdString() + "\n";
    return out;
}

int conta(const QString& texto, const QString& parte) { return texto.count(parte); }

// Adds what the printed layouts need: a company logo, a title whose face value differs from what
// was paid, a default selection of titles 1 and 2, and a folder for the PDF files. Supplier 10
// then falls on the first page and supplier 20 on the second.
class ReciboLeiautes : public Recibo {
protected:
    void SetUp() override {
        Recibo::SetUp();
        // A face value above what was paid: the receipt's words must follow the figure shown.
        host.exec("UPDATE KORVA_FIN__TITULO_PAGAR SET VALOR = 2600 WHERE SEQUENCIAL_TITULO_PAGAR = 2");
        // The logo is drawn in memory and stored as PNG bytes, so the tests need no image file.
        // Only company 1, the current one, receives it.
        QImage logo(60, 30, QImage::Format_RGB32);
        logo.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        host.value("UPDATE KORVA_FIS__EMPRESA SET LOGOTIPO = ? WHERE CODIGO_EMPRESA = 1",
                   {text::Variant(text::Blob(png.begin(), png.end()))});
        seleciona({1, 2});
    }
    // The file name is fixed, so each call overwrites the previous PDF. Read what you need from
    // one document before writing the next.
    QString pdf(const report::Document& doc) {
        const QString path = dir.filePath("recibo.pdf");
        report::writePdf(doc, path);
        return path;
    }
    // The folder and its files are removed when the fixture is destroyed, after each test.
    QTemporaryDir dir;
};

// Title 2 now has a face value of 2600 but 2500 paid, so the figure and the words on page 2 must
// both come from the payments. That page must also name company 2, the title's own, although
// company 1 is the current one.
TEST_F(ReciboLeiautes, EachSupplierReceiptNamesItsFirmAndSpellsItsPaidValue) {
    for (const char* valor : {"LAYOUT_B", "LAYOUT_E", "LAYOUT_F"}) {
        SCOPED_TRACE(valor);
        layout(valor);
        const Leiaute l = payables::recibo::leiauteDe(text::Variant(valor));
        const report::Document doc = receita(l);
        ASSERT_EQ(doc.pageCount(), 2);  // one supplier a page
        const std::string p1 = pagina(doc, 0), p2 = pagina(doc, 1);
        const std::string firma = l == Leiaute::F ? "ter recebido da empresa " : "ter recebido da firma ";
        EXPECT_THAT(p1, HasSubstr(firma + "Frigorífico Korva S.A. a importância líquida de R$ 1.000,00 (mil reais)"));
        EXPECT_THAT(p2, HasSubstr(firma + "Korva Trading Ltda. a importância líquida de R$ 2.500,00 "
                                          "(dois mil e quinhentos reais)"));
        EXPECT_THAT(p2, Not(HasSubstr("Frigorífico")));
        EXPECT_THAT(p2, HasSubstr("Nome: João Pereira"));
        EXPECT_THAT(p2, HasSubstr("CPF/CNPJ: 123.456.789-01"));
        EXPECT_THAT(p2, HasSubstr(l == Leiaute::F ? "Santos - SP, " : "Santos, "));
        // Compares two booleans, so the due date line is required in layout E and forbidden in B
        // and F. Day 46330 is 04/11/2026.
        EXPECT_EQ(l == Leiaute::E, p1.find("Vencimento(s): 04/11/2026") != std::string::npos);
    }
}

TEST_F(ReciboLeiautes, LayoutFListsThePaymentEventsAndDischargesOnlyALiquidatedGroup) {
    layout("LAYOUT_F");
    // Reopens title 2 while its payments stay. Supplier 20 is therefore paid in full but not
    // liquidated, and the full discharge must depend on the liquidation date alone, not on the
    // amounts.
    host.exec("UPDATE KORVA_FIN__TITULO_PAGAR SET DATA_BAIXA = NULL WHERE SEQUENCIAL_TITULO_PAGAR = 2");
    const report::Document doc = receita(Leiaute::F);
    ASSERT_EQ(doc.pageCount(), 2);
    const std::string p1 = pagina(doc, 0), p2 = pagina(doc, 1);
    EXPECT_THAT(p1, HasSubstr("dando ampla, geral e irrevogável quitação"));
    // The line break right after the sentence proves that nothing follows it in the same text
    // item.
    EXPECT_THAT(p2, HasSubstr("Por ser verdade, firmo o presente recibo. \n"));
    EXPECT_THAT(p2, Not(HasSubstr("quitação")));
    EXPECT_THAT(p1, HasSubstr("Inscrição Estadual: 283.456.789"));
    EXPECT_THAT(p1, HasSubstr("CNPJ: 12.345.678/0001-90"));
    EXPECT_THAT(p1, HasSubstr("Observação: gado de corte"));
    EXPECT_THAT(p2, HasSubstr("Documento: (3) DB-77"));
    EXPECT_THAT(p2, HasSubstr("Documento: (3) CH-502"));
}

TEST_F(ReciboLeiautes, LayoutsCAndDReceiptThePaymentsOfTheDialogsDate) {
    layout("LAYOUT_C");
    // The date has to be set before receita, because the document is built from the payments of
    // that day.
    dlg->setDataPagamento(text::DateTime{nov(10)});
    report::Document doc = receita(Leiaute::C);
    ASSERT_EQ(doc.pageCount(), 2);
    // Title 1 has a single payment on its liquidation day, hence "total". Title 2 has two, and the
    // one of 10/11 liquidates it, hence "final", with the amount of that day, 1500, and not the
    // 2500 paid overall.
    EXPECT_THAT(pagina(doc, 0), HasSubstr("R$ 1.000,00 (mil reais) referente ao pagamento total do(s):"));
    EXPECT_THAT(pagina(doc, 1), HasSubstr("R$ 1.500,00 (mil e quinhentos reais) referente ao pagamento final do(s):"));
    EXPECT_THAT(pagina(doc, 1), HasSubstr("Título No. NF-200: \n"));
    EXPECT_THAT(pagina(doc, 1), HasSubstr("saldo"));
    // The first part's day: only the second supplier paid then, partly.
    dlg->setDataPagamento(text::DateTime{nov(3)});
    doc = receita(Leiaute::C);
    // Supplier 10 is still selected but paid nothing on 03/11, so it gets no page and supplier 20
    // moves to the first one.
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_THAT(pagina(doc, 0), HasSubstr("R$ 1.000,00 (mil reais) referente ao pagamento parcial do(s):"));
    EXPECT_THAT(pagina(doc, 0), HasSubstr("Débito em Conta do Banco 1 - Banco do Brasil"));

    // A date beyond the years the receipts take is not used: no payment is found.
    dlg->setDataPagamento(text::DateTime{text::today().days + 3651});
    EXPECT_EQ(receita(Leiaute::D).pageCount(), 0);
    layout("LAYOUT_D");
    dlg->setDataPagamento(text::DateTime{nov(10)});
    doc = receita(Leiaute::D);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_THAT(pagina(doc, 1), HasSubstr("Cheque Nº CH-502 do Banco 1 - Banco do Brasil"));
}

// The five added payments reuse bank movement 3 and join the existing payment of 10/11, giving six
// equal descriptions. Layout D prints one copy with all six, while layout C stops at four in each
// of its two copies.
TEST_F(ReciboLeiautes, LayoutDListsEveryPaymentDescription) {
    layout("LAYOUT_D");
    // Six cheques of the supplier 20 on the same day.
    for (int i = 0; i < 5; ++i)
        host.exec(
            "INSERT INTO KORVA_FIN__PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
            "SEQUENCIAL_MOVIMENTO_BANCARIO, DATA_PAGAMENTO, VALOR, CODIGO_TIPO_BAIXA, MOEDA_PAGAMENTO) VALUES (" +
            std::to_string(10 + i) + ", 2, 3, " + std::to_string(nov(10)) + ", 10, 1, 1)");
    dlg->setDataPagamento(text::DateTime{nov(10)});
    const report::Document d = receita(Leiaute::D);
    ASSERT_EQ(d.pageCount(), 2);
    const std::string p = pagina(d, 1);
    std::size_t n = 0;
    // Searching again from the next position counts every occurrence in the page text.
    for (std::size_t at = p.find("Cheque Nº CH-502"); at != std::string::npos; at = p.find("Cheque Nº CH-502", at + 1))
        ++n;
    EXPECT_EQ(n, 6u);
    layout("LAYOUT_C");
    const std::string c = pagina(receita(Leiaute::C), 1);
    n = 0;
    for (std::size_t at = c.find("Cheque Nº CH-502"); at != std::string::npos; at = c.find("Cheque Nº CH-502", at + 1))
        ++n;
    EXPECT_EQ(n, 2u * 4u);  // four in each copy
}

// Runs each layout from configuration to file and checks the first page, which belongs to company
// 1. Layout A puts both titles on one page, while the others print one page per supplier with one
// or two copies on it.
TEST_F(ReciboLeiautes, EveryLayoutWrittenToPdfWithItsCopiesAndLogo) {
    struct Caso {
        const char* valor;
        int paginas, vias, logos;
        const char* texto;
    } casos[] = {
        {"LAYOUT_A", 1, 1, 0, "Recebemos de FRIGORÍFICO KORVA S.A."},
        {"LAYOUT_B", 2, 2, 2, "Recibo"},
        {"LAYOUT_C", 2, 2, 2, "Através das formas de pagamento:"},
        {"LAYOUT_D", 2, 1, 1, "Através das formas de pagamento:"},
        {"LAYOUT_E", 2, 2, 2, "Vencimento(s):"},
        {"LAYOUT_F", 2, 2, 2, "Através das formas de Pagamento:"},
    };
    // Set once for all the cases; only layouts C and D ask for a payment date.
    dlg->setDataPagamento(text::DateTime{nov(10)});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        layout(c.valor);
        const report::Document doc = receita(payables::recibo::leiauteDe(text::Variant(c.valor)));
        const QString arquivo = pdf(doc);
        ASSERT_EQ(testsupport::pdfPageCount(arquivo), c.paginas);
        // the PDF reader gives "fi" as its ligature
        const QString p1 = testsupport::pdfText(arquivo, 1).replace(QChar(0xFB01), QStringLiteral("fi"));
        EXPECT_TRUE(p1.contains(QString::fromUtf8(c.texto))) << p1.toStdString();
        // Layout A writes the company name in capitals and the others as stored, so either form is
        // accepted.
        EXPECT_TRUE(p1.contains(QStringLiteral("Frigorífico Korva S.A.")) || p1.contains("FRIGORÍFICO KORVA S.A."))
            << p1.toStdString();
        if (std::string(c.valor) == "LAYOUT_A") {
            EXPECT_EQ(conta(p1, QStringLiteral("Recebemos de")), 2);  // two titles on the page
            EXPECT_TRUE(p1.contains(QStringLiteral("(mil reais)"))) << p1.toStdString();
        } else {
            EXPECT_EQ(conta(p1, QStringLiteral("Assinatura")), c.vias);
            // Copies are numbered only when there are two; a single-copy layout must not show the
            // mark at all.
            EXPECT_EQ(conta(p1, QStringLiteral("ª Via")), c.vias == 2 ? 2 : 0);
        }
        // The current company's logo in each copy (read back once, from layout B's file).
        int logos = 0;
        // The logos are counted in the laid-out document, and null images are left out so that an
        // empty logo frame does not pass for a logo.
        for (const report::Item& i : doc.pages.at(0).items)
            if (i.kind == report::Item::Kind::Image && !i.image().isNull()) ++logos;
        EXPECT_EQ(logos, c.logos);
        if (std::string(c.valor) == "LAYOUT_B") EXPECT_EQ(testsupport::pdfImageCount(arquivo, 1), c.logos);
    }
}

}  // namespace

namespace {

// The receipt flow over a small title grid: the selection, the refusals and the preview.
class ReciboFluxo : public ReciboLeiautes {
protected:
    // Rows are ordered by key, so row n of the grid holds title n + 1. This SQL goes through the
    // application's database and writes the table as KORVA_FIN.TITULO_PAGAR, while statements run
    // directly on the host use the name KORVA_FIN__TITULO_PAGAR.
    void SetUp() override {
        ReciboLeiautes::SetUp();
        titulos.setDatabase(DataBase());
        titulos.setSql(
            "SELECT SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, NUMERO_TITULO FROM KORVA_FIN.TITULO_PAGAR "
            "ORDER BY SEQUENCIAL_TITULO_PAGAR");
        titulos.open();
        ds = new ui::DataSource(nullptr, "DS", &titulos);
        grade = new ui::DBGrid(nullptr, "DBGrid1");
        grade->setDataSource(ds);
        grade->setMultiSelect(true);
        grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    // The grid and the data source have no parent, so they are deleted here, the grid first
    // because it refers to the source, and both before the base class takes down the dialog and
    // the module.
    void TearDown() override {
        delete grade;
        delete ds;
        ReciboLeiautes::TearDown();
    }
    // Selects the rows (0-based) and makes `atual` the current one.
    void marca(std::initializer_list<int> linhas, int atual) {
        // The selection and the current row are set separately, so a test can make them disagree,
        // as when rows 0 and 1 are selected and row 2 is current.
        grade->selectionModel()->clearSelection();
        for (int l : linhas)
            grade->selectionModel()->select(grade->model()->index(l, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        titulos.setCurrentRow(atual);
    }
    // Reads back key list 0, the one the receipt flow fills. The inner ORDER BY gives the keys in
    // ascending order, and an empty list is expected to come back as an empty string.
    std::string chavesSelecionadas() {
        return host
            .value(
                "SELECT group_concat(NUMERO, ',') FROM (SELECT NUMERO FROM KORVA__CLAUSULA_IN "
                "WHERE CHAVE = 0 ORDER BY NUMERO)")
            .toString();
    }
    db::Query titulos;
    ui::DataSource* ds = nullptr;
    ui::DBGrid* grade = nullptr;
};

TEST_F(ReciboFluxo, TheCurrentRowMustBeSelected) {
    layout("LAYOUT_B");
    ui::testkit::ScriptedMessages msgs;
    msgs.answer(ui::mrOk, QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Título(s) !"));
    marca({0, 1}, 2);
    // SetUp has already put titles 1 and 2 in the list. Without this clearing, the check below
    // could not tell those keys from ones written by the refused call.
    LimpaClausulaIn(0);
    dlg->ImprimeRecibo(titulos, grade);
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_EQ(chavesSelecionadas(), "");  // refused before the key list is touched
    // A refusal must also leave the grid on the row where the user was.
    EXPECT_EQ(titulos.currentRow(), 2);
}

TEST_F(ReciboFluxo, RefusedWithoutPayments) {
    ui::testkit::ScriptedMessages msgs;
    // Layout C, the current title without a payment of a paying type.
    layout("LAYOUT_C");
    msgs.answer(ui::mrOk, QStringLiteral("Não existe Pagamento nesta data!"));
    marca({2}, 2);
    dlg->ImprimeRecibo(titulos, grade);
    // Here the key list is already filled when the refusal comes, unlike the refusal for a wrong
    // selection: the payments can only be looked up once the selected keys are in place.
    EXPECT_EQ(chavesSelecionadas(), "3");
    // Layout B: nothing paid for the selection.
    layout("LAYOUT_B");
    msgs.answer(ui::mrOk, QStringLiteral("Não existe pagamento para o título NF-101!"));
    // The selection made for layout C still stands, so only the configuration changes. Layout B
    // names the title in its message, whereas layout C speaks of the date.
    dlg->ImprimeRecibo(titulos, grade);
    EXPECT_EQ(msgs.texts().size(), 2);
    EXPECT_EQ(msgs.shown().at(0).type, ui::MsgType::Warning);
}

// Follows the whole flow: the dialog proposes a date, refuses an empty one, accepts 10/11/2026 and
// hands over to the preview. The scripted steps answer the forms in the order they are shown, so
// the first must be the dialog and the second the preview.
TEST_F(ReciboFluxo, LayoutCAsksTheLatestPaymentDateAndShowsThePreview) {
    layout("LAYOUT_C");
    marca({0, 1}, 1);
    ui::testkit::ScriptedMessages msgs;
    ui::testkit::ScriptedModal modal;
    QString dataProposta;
    // Starts at -1 so that a preview that never opened cannot be mistaken for one with no pages.
    int paginas = -1;
    modal
        .then(
            [&](ui::Form& f) {
                auto& d = static_cast<TF_Titulo_Pagar_DataPagamento&>(f);
                dataProposta = d.data_pagamento->text();
                // An empty date is refused and the dialog stays open.
                d.data_pagamento->setText(QString());
                // The answer is registered before the click, because the message appears while the
                // click is being handled.
                msgs.answer(ui::mrOk, QStringLiteral("Informe uma data válida !"));
                d.B_OK->Click();
                EXPECT_FALSE(d.Confirmado);
                d.data_pagamento->setText(QStringLiteral("10/11/2026"));
                d.B_OK->Click();
            },
            "TF_Titulo_Pagar_DataPagamento")
        .then(
            [&](ui::Form& f) {
                auto& p = static_cast<TF_Preview&>(f);
                paginas = p.ppViewer1->pageCount();
                p.B_Sair->Click();
            },
            "TF_Preview");
    dlg->ImprimeRecibo(titulos, grade);
    // Exactly two forms: the refused empty date keeps the same dialog open instead of showing it
    // again.
    EXPECT_EQ(modal.shownCount(), 2);
    EXPECT_EQ(dataProposta, QStringLiteral("10/11/2026"));  // the current title's last payment
    EXPECT_EQ(paginas, 2);
    EXPECT_EQ(chavesSelecionadas(), "1,2");
    EXPECT_EQ(titulos.currentRow(), 1);
    // The only message of the run is the one about the empty date; the accepted date leads to the
    // preview without another.
    EXPECT_EQ(msgs.texts().size(), 1);
}

}  // namespace
