// The host's stored objects, asked of both engines with the same Oracle text: what the triggers
// write, what the views show and what the package functions answer.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engines.h"

namespace hostdb::server::testing {
namespace {

// A payable title of supplier 10 (due on Sunday 10/03/2024) and what it is read with.
void addTitleRows(db::Connection& c) {
    // The rows are inserted in this order, the title last, after the company, currency, supplier
    // and kind it names. Title 1 carries round figures so that results can be worked out by hand:
    // on 15/03, five days after the due date, it costs 1000 + 20 + 5 * 1.5 = 1027.5, and on 12/03
    // it costs 1000 + 20 + 2 * 1.5 = 1023. The due date is a Sunday, so on Monday 11/03 it still
    // costs 1000. Changing an amount or date here changes the expected values of several tests.
    for (const char* sql : {
             "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Empresa 1')",
             "INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KORVA', 1)",
             "INSERT INTO KORVA.CONFIG_KORVA (MOEDA_NACIONAL) VALUES (1)",
             "INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (1, 'Real')",
             "INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (2, 'Dólar')",
             "INSERT INTO KORVA_FIN.MOVIMENTO_INDICE (CODIGO_INDICE, DATA, VALOR) "
             "VALUES (2, TO_DATE('15/03/2024 09:00', 'DD/MM/YYYY HH24:MI'), 5.125)",
             "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, SITUACAO) "
             "VALUES (10, 'Fornecedor Dez', '12345678000190', 'A')",
             "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, BLOQUEADO) "
             "VALUES (11, 'Fornecedor Onze', 'A', 1)",
             "INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE) VALUES (3, 'DUP')",
             "INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, TIPO_COMPLEMENTO, "
             "CAMPO_MODIFICACAO, TIPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (1, 'Abatimento', 'N', 'A', 'A', 1)",
             "INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, TIPO_COMPLEMENTO, "
             "CAMPO_MODIFICACAO, TIPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (2, 'Prorrogação', 'D', 'V', 'A', 1)",
             "INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR_NEGADA (ID_OCORRENCIA_PAGAR, USUARIO) VALUES (2, 'KORVA')",
             "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
             "NUMERO_TITULO, VALOR, CODIGO_INDICE, SEQUENCIAL_ESPECIE_TITULO, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, "
             "DATA_VENCIMENTO, MULTA, MORA_DIARIA) VALUES (1, 1, 10, 'NF-1', 1000, 1, 3, "
             "TO_DATE('01/03/2024', 'DD/MM/YYYY'), TO_DATE('10/03/2024', 'DD/MM/YYYY'), "
             "TO_DATE('10/03/2024', 'DD/MM/YYYY'), 20, 1.5)",
         }) {
        // Each insert has its own try, so a refused row is reported with its SQL and the rest
        // still go in. A failure here usually shows up again in later checks, so the first one
        // reported is the one to read.
        try {
            c.prepare(sql)->step();
        } catch (const std::exception& x) {
            ADD_FAILURE() << sql << ": " << x.what();
        }
    }
}

// One step of a clerk's work and what the table then holds; a step whose check is an ORA code
// must fail with it.
struct TriggerStep {
    // With a null statement the check reads what the earlier steps left, which lets one statement
    // be followed by several checks.
    const char* statement;  // null: the check only
    // The prefix "ORA-" tells the two kinds apart. A step that expects an error needs a statement,
    // since there would be nothing to fail without one.
    const char* check;     // a query of one value, or the ORA code the statement fails with
    // Compared with the text show() gives, where a NULL reads "<null>". Steps that expect an error
    // leave it empty, as it is not looked at for them.
    const char* expected;
};

// Unlike a Call, a Case has no statement to run first, so its list only reads and its rows do not
// depend on their order.
struct Case {
    const char* expression;  // selected FROM DUAL
    const char* expected;
};

// The tail shared by the single-value checks on title 1. The key picks one row, so a column or a
// COUNT(*) put in front of it gives one value.
const char* const kTitle = "FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1";

// The steps form one story and each starts from the state the last one left, so they can't be
// reordered or removed alone. VALOR_PAGO goes 300, then 300 + 200.5 = 500.5, then 200.5 once the
// first payment is reversed, then NULL and not 0 when the other is deleted. The reversed payment's
// row is still there, and the refused delete of the title relies on it. ABATIMENTO goes 150, 150 +
// 50 = 200, then 50 when the first entry is deleted.
TEST_F(BothEngines, TriggersWriteTheHostsEffects) {
    // The steps keep bare pointers from c_str(), so these four strings must be declared before the
    // array, outlive it and stay unmodified.
    const std::string valorPago = std::string("SELECT VALOR_PAGO ") + kTitle;
    const std::string abatimento = std::string("SELECT ABATIMENTO ") + kTitle;
    // Formatting the date in the query fixes the text to compare, whatever way an engine would
    // show a bare date.
    const std::string vencimento = std::string("SELECT TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') ") + kTitle;
    const std::string count = std::string("SELECT COUNT(*) ") + kTitle;
    // The list is built once and run in full on each engine, so nothing in it may depend on the
    // engine.
    const TriggerStep steps[] = {
        // A new title is stamped with its creation time and waits for approval.
        {nullptr,
         "SELECT TO_CHAR(DATA_CRIACAO, 'DD/MM/YYYY HH24:MI:SS') || ' ' || SITUACAO_APROVACAO "
         "FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1",
         "15/03/2024 14:30:45 N"},
        // A payment with its amount only is paid in full in the title's currency, when booked.
        {"INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR) "
         "VALUES (1, 1, TO_DATE('12/03/2024', 'DD/MM/YYYY'), 300)",
         "SELECT VALOR_BRUTO || '/' || VALOR_LIQUIDO || '/' || MOEDA_PAGAMENTO || '/' || "
         "TO_CHAR(DATA_CRIACAO, 'DD/MM/YYYY') FROM KORVA_FIN.PAGAMENTO_TITULO WHERE ID_PAGAMENTO_TITULO = 1",
         "300/300/1/12/03/2024"},
        {nullptr, valorPago.c_str(), "300"},
        {"INSERT INTO KORVA_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, "
         "VALOR_BRUTO) VALUES (1, 1, TO_DATE('13/03/2024', 'DD/MM/YYYY'), 200.5)",
         valorPago.c_str(), "500.5"},
        {"UPDATE KORVA_FIN.PAGAMENTO_TITULO SET DATA_ESTORNO = SYSDATE WHERE ID_PAGAMENTO_TITULO = 1",
         valorPago.c_str(), "200.5"},
        {"DELETE FROM KORVA_FIN.PAGAMENTO_FATURA WHERE ID_PAGAMENTO_FATURA = 1", valorPago.c_str(), "<null>"},
        // A title whose payments record money that moved is never deleted.
        {"DELETE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1",
         "ORA-02292: integrity constraint (KORVA_FIN.FK_TITULO_PAGAR)", ""},
        {nullptr, count.c_str(), "1"},
        // Abatements add up in ABATIMENTO; a new due date ("ddmmyyyy") moves DATA_VENCIMENTO, and
        // its delete goes back to the original one.
        {"INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, "
         "ID_OCORRENCIA_PAGAR, COMPLEMENTO) VALUES (1, 1, 1, '150')",
         abatimento.c_str(), "150"},
        {"INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, "
         "ID_OCORRENCIA_PAGAR, COMPLEMENTO) VALUES (2, 1, 1, '50')",
         abatimento.c_str(), "200"},
        {"INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, "
         "ID_OCORRENCIA_PAGAR, COMPLEMENTO) VALUES (3, 1, 2, '20042024')",
         vencimento.c_str(), "20/04/2024"},
        {"DELETE FROM KORVA_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = 3", vencimento.c_str(),
         "10/03/2024"},
        {"DELETE FROM KORVA_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = 1", abatimento.c_str(), "50"},
        // A contract's link is stamped with its creation time and user.
        {"INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, OPERACAO) VALUES (1, 1, 'C')",
         "SELECT COUNT(*) FROM KORVA_FIN.CONTRATO_CAMBIO", "1"},
        {"INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, VALOR) "
         "VALUES (1, 1, 10)",
         "SELECT TO_CHAR(DATA_CRIACAO, 'DD/MM/YYYY HH24:MI') || ' ' || USUARIO_CRIACAO "
         "FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO",
         "15/03/2024 14:30 KORVA"},
    };
    onBoth([&](Engine& e) {
        // The clock has to be set before any row goes in, because the first step expects the
        // title's creation stamp to be exactly this moment, down to the second.
        e.setClock(toDayNumber({2024, 3, 15, 14, 30, 45}));
        addTitleRows(*e.conn);
        for (const TriggerStep& s : steps) {
            // A step without a statement is named by its check, so that a failure always says
            // which step it belongs to.
            SCOPED_TRACE(s.statement ? s.statement : s.check);
            const std::string check = s.check;
            // The search is bound to position 0, so a query that merely mentions an ORA code
            // further on would still be run as a query.
            if (check.rfind("ORA-", 0) == 0) {
                // Only part of the message has to match, so an engine may add text before or after
                // the code and the constraint's name. The step that follows counts the title to
                // show that the refused delete left it in place.
                EXPECT_NE(errorOf(*e.conn, s.statement).find(check), std::string::npos);
                continue;
            }
            try {
                // The statement runs before its check so that the query sees what the triggers
                // wrote. If it throws, the check is skipped and the loop moves on, which can make
                // later steps fail as well since they build on this one.
                if (s.statement) e.conn->prepare(s.statement)->step();
                EXPECT_EQ(show(scalar(*e.conn, check)), s.expected) << check;
            } catch (const std::exception& x) {
                ADD_FAILURE() << x.what();
            }
        }
    });
}


// More titles, a contract, receipts, ledger accounts and cost rows for the package calls.
void addPackageRows(db::Connection& c) {
    // These rows build on addTitleRows. On 15/03 title 2 costs 500 - 50 (10 percent) - 2 * 10 days
    // + 1 + 3.5 = 434.5. Title 3 costs 500 - 100 - 15 = 385: the fixed discount of 15 counts and
    // the daily one, which would be 20, does not. Title 4 is written off, so it costs 0 while its
    // net value stays 200 + 5 = 205. The keys 2, 1, 5 and the orders 30, 7, 30 are out of order or
    // repeated on purpose: the joined texts must come out as "NF-1, NF-2" and "7, 30".
    for (const char* sql : {
             "INSERT INTO KORVA.USUARIO (USUARIO, CODIGO_USUARIO, NO_INSERT) VALUES ('KORVA', 1, 1)",
             "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (20, 'Cliente Vinte')",
             // Discounts until 20/03, a daily discount before the due date, interest and a boleto fee.
             "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
             "NUMERO_TITULO, VALOR, CODIGO_INDICE, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, DATA_DESCONTO, "
             "DESCONTO, TIPO_DESCONTO, DESCONTO_DIARIO, VALOR_JUROS, TAXA_BOLETO, OBSERVACAO) VALUES (2, 1, 10, 'NF-2', "
             "500, 1, TO_DATE('25/03/2024', 'DD/MM/YYYY'), TO_DATE('25/03/2024', 'DD/MM/YYYY'), "
             "TO_DATE('20/03/2024', 'DD/MM/YYYY'), 10, 'P', 2, 1, 3.5, 'Obs 2')",
             // With an abatement only one discount counts.
             "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR, "
             "ABATIMENTO, DATA_VENCIMENTO_ORIGINAL, DATA_DESCONTO, DESCONTO, TIPO_DESCONTO, DESCONTO_DIARIO) VALUES "
             "(3, 1, 10, 500, 100, TO_DATE('25/03/2024', 'DD/MM/YYYY'), TO_DATE('20/03/2024', 'DD/MM/YYYY'), 15, 'V', 2)",
             // Written off on Thursday 14/03.
             "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR, "
             "MULTA, DATA_VENCIMENTO_ORIGINAL, DATA_BAIXA) VALUES (4, 1, 10, 200, 5, "
             "TO_DATE('10/03/2024', 'DD/MM/YYYY'), TO_DATE('14/03/2024', 'DD/MM/YYYY'))",
             // A customer's title in dollars, partly paid.
             "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
             "CODIGO_CLIENTE, VALOR, CODIGO_INDICE) VALUES (5, 1, 10, 20, 100, 2)",
             "INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR) "
             "VALUES (1, 5, TO_DATE('12/03/2024', 'DD/MM/YYYY'), 40)",
             "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 2)",
             "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1)",
             "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 5)",
             "INSERT INTO KORVA_FIN.LIBERACAO_VENCIMENTO_PAGAR (CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
             "USUARIO_LIBERADO, DATA_VENCIMENTO) VALUES (1, 10, 'NF-1', 'KORVA ', TO_DATE('05/03/2024', 'DD/MM/YYYY'))",
             "INSERT INTO KORVA_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO, CODIGO_EMPRESA, OPERACAO, VALOR_TOTAL) "
             "VALUES (1, 1, 'C', 1000)",
             "INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, VALOR) "
             "VALUES (1, 1, 300)",
             "INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, VALOR) "
             "VALUES (2, 1, 200)",
             "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (1, 1000)",
             "INSERT INTO KORVA_FIN.RECEBIMENTO_FATURA (ID_RECEBIMENTO_FATURA, ID_MOVIMENTO_CONTRATO_CAMBIO, VALOR, "
             "TAXA_CAMBIO) VALUES (1, 1, 100.5, 5.1234)",
             "INSERT INTO KORVA_FIN.RECEBIMENTO_FATURA (ID_RECEBIMENTO_FATURA, ID_MOVIMENTO_CONTRATO_CAMBIO, "
             "SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, VALOR) VALUES (2, 1, 1, TO_DATE('10/03/2024', 'DD/MM/YYYY'), "
             "100.5)",
             "INSERT INTO KORVA_FIN.RECEBIMENTO_FATURA (ID_RECEBIMENTO_FATURA, ID_MOVIMENTO_CONTRATO_CAMBIO, "
             "SEQUENCIAL_TITULO_RECEBER, DATA_RECEBIMENTO, VALOR) VALUES (3, 1, 1, TO_DATE('20/03/2024', 'DD/MM/YYYY'), "
             "200)",
             "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, CODIGO_EMPRESA) VALUES (1, 100, 1)",
             "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, CODIGO_EMPRESA, "
             "CODIGO_CONTA_CONTABIL_PAI) VALUES (2, 110, 1, 1)",
             "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
             "NOTA_ENTRADA) VALUES (5, 1, 10, 123)",
             "INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, "
             "ID_ORDEM_COMPRA) VALUES (1, 5, 30)",
             "INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, "
             "ID_ORDEM_COMPRA) VALUES (2, 5, 7)",
             "INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, "
             "ID_ORDEM_COMPRA) VALUES (3, 5, 30)",
             "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (1, 'Um')",
             "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (2, 'Dois')",
             "INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, "
             "VALOR) VALUES (1, 5, 1, 1)",
             "INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, "
             "VALOR) VALUES (2, 5, 2, 2)",
             "INSERT INTO KORVA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (1, 'Metade')",
             "INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, "
             "PERCENTUAL) VALUES (1, 1, 1, 33.3333)",
             "INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, "
             "PERCENTUAL) VALUES (2, 1, 2, 66.6667)",
             "INSERT INTO KORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA) VALUES (1, 1)",
             "INSERT INTO KORVA_VEN.INVOICE (ID_INVOICE, NUMERO_INVOICE, ID_ORDEM_VENDA, VALOR_TOTAL) "
             "VALUES (7, 'INV-7', 1, 2000)",
             "INSERT INTO KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO (ID_MOVIMENTO_CONTRATO_CAMBIO, ID_CONTRATO_CAMBIO, "
             "ID_INVOICE, VALOR) VALUES (3, 1, 7, 750)",
             "INSERT INTO KORVA_FIS.INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, CHAVE, DESCRICAO_ERRO) "
             "VALUES (1, 5, 'Conta sem centro de custo')",
         }) {
        // Same handling as in addTitleRows: a refused row is reported and the others are still
        // tried, so one run shows all the rows an engine rejects.
        try {
            c.prepare(sql)->step();
        } catch (const std::exception& x) {
            ADD_FAILURE() << sql << ": " << x.what();
        }
    }
}

// Balances follow from the movements of 300, 200 and 750 on a contract of 1000: all of them leave
// 1000 - 1250 = -250. A movement given as first argument is left out of the sum, so leaving out
// number 3 gives 500 and leaving out number 1 gives 1000 - 950 = 50. Invoice 7 works alike: 2000 -
// 750 = 1250, or the full 2000 when movement 3 is left out.
struct Call {
    // What it changes stays for all later rows, so a row's place in the list matters: deleting the
    // user, for instance, must come after the row that reads its denial as 1.
    const char* statement;  // a block run first, or null
    // Must yield one value. To look at a table, the expression is a whole query in brackets, which
    // can stand in a select list like any other value.
    const char* expression;  // selected FROM DUAL
    // A number returned as such is written with a point, as in "1027.5", but one the SQL itself
    // joins into a text has a decimal comma, as in "2:1000:666,67". Pick the form by where the
    // number becomes text.
    const char* expected;    // as show() writes it
};

// Friday 15/03/2024 14:30:45 is SYSDATE.
const Call kCalls[] = {
    // What would be paid: late since Sunday 10/03 (a Monday reads it as due that day).
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(1, TO_DATE('15/03/2024', 'DD/MM/YYYY'))", "1027.5"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(1, TO_DATE('11/03/2024', 'DD/MM/YYYY'))", "1000"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(1, TO_DATE('12/03/2024', 'DD/MM/YYYY'))", "1023"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(1, NULL)", "1027.5"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(2, SYSDATE)", "434.5"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(3, SYSDATE)", "385"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(4, SYSDATE)", "0"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(99, SYSDATE)", "0"},
    {nullptr, "KORVA_FIN.VALOR_LIQUIDO_PAGAR(4)", "205"},
    {nullptr, "KORVA_FIN.VALOR_LIQUIDO_PAGAR(1)", "1027.5"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(1)", "1000"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(3)", "400"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(4)", "0"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(4, TO_DATE('13/03/2024', 'DD/MM/YYYY'))", "200"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(5, SYSDATE)", "60"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(5)", "40"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(1)", "0"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(5, SYSDATE, 1)", "205"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(5, SYSDATE, 2)", "40"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(5, TO_DATE('14/03/2024', 'DD/MM/YYYY'), 1)", "0"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(1, 10, 'NF-1', 'korva', "
              "TO_DATE('10/03/2024', 'DD/MM/YYYY'))", "1"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(1, 10, 'NF-1', 'korva', "
              "TO_DATE('01/03/2024', 'DD/MM/YYYY'))", "0"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.LIBERACAOVENCIMENTOPAGAR(1, 10, '', 'korva', SYSDATE)", "0"},
    {nullptr, "KORVA_FIN.DESCRICAO_TITULO(1)", "Fornecedor Dez"},
    {nullptr, "KORVA_FIN.DESCRICAO_TITULO(5)", "Cliente Vinte"},
    {nullptr, "KORVA_FIN.ESPECIE(3)", "DUP"},
    {nullptr, "KORVA_FIN.ESPECIE(99)", "<null>"},
    // The receipts' texts of the selected titles of a supplier.
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(10, SYSDATE)", "NF-1, NF-2"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_EMISSAO(10, SYSDATE)", "01/03/2024"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_DATA_VENCIMENTO(10, SYSDATE)", "10/03/2024, 25/03/2024"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_OBS_TITULO_RECIBO(10, SYSDATE)", "Obs 2"},
    {nullptr, "KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(11, SYSDATE)", "<null>"},
    // Indices, contracts and receipts.
    {nullptr, "KORVA_FIN.VALOR_INDICE(2, TO_DATE('15/03/2024 18:00', 'DD/MM/YYYY HH24:MI'))", "5.125"},
    {nullptr, "KORVA_FIN.VALOR_INDICE(2, TO_DATE('16/03/2024', 'DD/MM/YYYY'))", "0"},
    {nullptr, "KORVA_FIN.VALOR_INDICE(1, SYSDATE)", "1"},
    {nullptr, "KORVA_FIN.VALOR_INDICE(NULL, SYSDATE)", "<null>"},
    {nullptr, "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO(3, 1)", "500"},
    {nullptr, "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO(1, 1)", "50"},
    {nullptr, "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO(NULL, 99)", "0"},
    {nullptr, "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE_FINANC(NULL, 99, SYSDATE)", "0"},
    {nullptr, "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE_FINANC(NULL, 7, SYSDATE)", "1250"},
    {nullptr, "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE_FINANC(3, 7, SYSDATE)", "2000"},
    {nullptr, "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_APLICACAO(7, NULL)", "1250"},
    {nullptr, "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE(3, 7, SYSDATE, 'C')", "2000"},
    {nullptr, "KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO(NULL, 1)", "-250"},
    {nullptr, "KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA(1)", "514.9"},
    {nullptr, "KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA(2)", "100.5"},
    {nullptr, "KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(1, TO_DATE('15/03/2024', 'DD/MM/YYYY'))", "899.5"},
    {nullptr, "KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(1, NULL)", "699.5"},
    {nullptr, "KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(99, SYSDATE)", "0"},
    {nullptr, "KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(1)", "1"},
    {nullptr, "KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(2)", "0"},
    {nullptr, "KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(NULL)", "0"},
    // Suppliers, ledger accounts, purchase orders.
    {nullptr, "KORVA_MAT.SITUACAO_FORNECEDOR(10)", "A"},
    {nullptr, "KORVA_MAT.SITUACAO_FORNECEDOR(11)", "B"},
    {nullptr, "KORVA_MAT.SITUACAO_FORNECEDOR(99)", "<null>"},
    {nullptr, "KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(1)", "1"},
    {nullptr, "KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(2)", "0"},
    {nullptr, "KORVA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(5)", "7, 30"},
    {nullptr, "KORVA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(6)", "<null>"},
    // The session and the user's denials.
    {nullptr, "KORVA.PKG_KORVA.GET_EMPRESA", "1"},
    {"BEGIN KORVA.PKG_KORVA.SET_EMPRESA(7); END;", "KORVA.PKG_KORVA.GET_EMPRESA", "7"},
    {nullptr, "KORVA.PKG_KORVA.GET_NO_INSERT", "1"},
    {nullptr, "KORVA.PKG_KORVA.GET_NO_UPDATE", "<null>"},
    {"BEGIN KORVA.SET_NLS_PARAMETERS; END;", "KORVA.PKG_KORVA.GET_NO_DELETE", "<null>"},
    {"DELETE FROM KORVA.USUARIO", "KORVA.PKG_KORVA.GET_NO_INSERT", "0"},
    // The accounting check's findings recorded, or forgotten.
    {"BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;",
     "(SELECT COUNT(*) || '/' || MAX(DESCRICAO_ERRO) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO)",
     "1/Conta sem centro de custo"},
    {nullptr, "(SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_PENDENTE)", "0"},
    {"INSERT INTO KORVA_FIS.INCONSISTENCIA_PENDENTE (CODIGO_EMPRESA, CHAVE) VALUES (1, 6)",
     "(SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_PENDENTE)", "1"},
    {"BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; END;",
     "(SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_PENDENTE)", "0"},
    // Texts for the clerk.
    {nullptr, "KORVA.FORMATA_CNPJ('12345678000190')", "12.345.678/0001-90"},
    {nullptr, "KORVA.FORMATA_CNPJ('123')", "123"},
    {nullptr, "KORVA.FORMATA_CPF('123.456.789-01')", "123.456.789-01"},
    {nullptr, "KORVA.FORMATA_RG_INSCRICAO('1234567')", "123.456.7"},
    {nullptr, "KORVA.FORMATA_RG_INSCRICAO('ISENTO')", "ISENTO"},
    {nullptr, "KORVA.PKG_ERRO.MENSAGEM_ERRO('ORA-20001: Empresa não informada.')", "Empresa não informada."},
    {nullptr, "KORVA.PKG_ERRO.MENSAGEM_ERRO('ORA-02292: integrity constraint (X) violated')",
     "Exclusão não permitida: existem registros que dependem deste."},
    {nullptr, "KORVA.PKG_ERRO.MENSAGEM_ERRO('UNIQUE constraint failed: KORVA_FIN__BANCO.CODIGO_BANCO')",
     "Registro já cadastrado: já existe um registro com o mesmo valor (KORVA_FIN.BANCO.CODIGO_BANCO)."},
    {nullptr, "KORVA.PKG_ERRO.MENSAGEM_ERRO('ORA-01400: cannot insert NULL into (\"KORVA_FIN\".\"BANCO\".\"NOME\")')",
     "O campo NOME (KORVA_FIN.BANCO) precisa ser informado."},
    {nullptr, "KORVA.PKG_ERRO.MENSAGEM_ERRO('ORA-12899: value too large for column \"KORVA_FIN\".\"BANCO\".\"NOME\" "
              "(actual: 70, maximum: 60)')",
     "O campo NOME (KORVA_FIN.BANCO) aceita no máximo 60 caracteres; foram informados 70."},
    {nullptr, "KORVA.PKG_ERRO.MENSAGEM_ERRO('outra coisa')", "outra coisa"},
    // The procedures that write a title's cost rows, the last row taking what the rounding left.
    {"BEGIN KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(5, 1, SYSDATE); END;",
     "(SELECT COUNT(*) || ':' || SUM(VALOR) || ':' || MAX(VALOR) FROM KORVA_FIN.CUSTO_TITULO_PAGAR "
     "WHERE SEQUENCIAL_TITULO_PAGAR = 1)",
     "2:1000:666,67"},
    {"BEGIN KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(6, 1, SYSDATE); END;",
     "(SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1)", "2"},
    {"BEGIN KORVA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR(1, 2); END;",
     "(SELECT COUNT(*) || ':' || SUM(VALOR) || ':' || MIN(VALOR) FROM KORVA_FIN.CUSTO_TITULO_PAGAR "
     "WHERE SEQUENCIAL_TITULO_PAGAR = 2)",
     "2:500:166,67"},
    // Under the layouts of one payment date only the titles paid on that day.
    {"UPDATE KORVA.CONFIG_KORVA SET IMPRIME_RECIBO_PAGAR = 'LAYOUT_C'",
     "KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(10, SYSDATE)", "<null>"},
    {"INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR) "
     "VALUES (2, 2, TO_DATE('12/03/2024 10:00', 'DD/MM/YYYY HH24:MI'), 40)",
     "KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_NUMERO_TITULO(10, TO_DATE('12/03/2024', 'DD/MM/YYYY'))", "NF-2"},
};

// Title 5 shows how currency enters: 40 of its 100 dollars are paid, so 60 stay open, and the
// settled value is 40 in currency 2 but 40 * 5.125 = 205 in currency 1. The rate holds for its own
// day only, at any hour: asked for 14/03 the settled value is 0, and the index itself reads 0 on
// 16/03. Receipt 1 gives 100.5 * 5.1234 = 514.9017, rounded to 514.9, while receipt 2 has no rate
// and keeps 100.5.
TEST_F(BothEngines, PackageFunctionsGiveTheStandInsResults) {
    onBoth([](Engine& e) {
        // The expected values count days from this moment, such as the five days title 1 is late,
        // and the rows that pass SYSDATE depend on it too.
        e.setClock(toDayNumber({2024, 3, 15, 14, 30, 45}));
        // Has to run before addPackageRows, whose rows name the company, supplier and currencies
        // inserted here, and several calls ask about title 1 itself.
        addTitleRows(*e.conn);
        addPackageRows(*e.conn);
        // One connection serves the whole list, so both table changes and session state carry
        // over. The company set to 7 part way through is still read after the loop, and the
        // receipt layout set near the end makes the same call that gave "NF-1, NF-2" give NULL,
        // then "NF-2" once title 2 has a payment on the day asked for.
        for (const Call& c : kCalls) {
            // Oracle wants a FROM in every SELECT, and DUAL has a single row, so the function is
            // called for one row and gives one value.
            const std::string sql = std::string("SELECT ") + c.expression + " FROM DUAL";
            SCOPED_TRACE(sql);
            try {
                // A statement may be a PL/SQL block or plain SQL. If it throws, its expression is
                // not read, and the next row starts from whatever state is left.
                if (c.statement) e.conn->prepare(c.statement)->step();
                // The cost rows show the rounding rule. Title 1's 1000 is shared 1 to 2: 333.33
                // for the first row and the remaining 666.67 for the last, so the sum is exactly
                // 1000. Title 2's 500 at 33.3333 percent gives 166.67 and leaves 333.33. Entry 6
                // has no cost rows, and asking for it leaves the title's two existing rows in
                // place.
                EXPECT_EQ(show(scalar(*e.conn, sql)), c.expected);
            } catch (const std::exception& x) {
                ADD_FAILURE() << x.what();
            }
        }
        // The procedures refuse as the host's do, and leave nothing behind.
        EXPECT_NE(errorOf(*e.conn, "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(NULL); END;")
                      .find("ORA-20001: Empresa não informada."),
                  std::string::npos);
        // The 7 comes from the SET_EMPRESA(7) row of kCalls, so this shows that the refused NULL
        // did not clear or replace the session's company. Change both together.
        EXPECT_EQ(show(scalar(*e.conn, "SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL")), "7");
        // The entry 5 exists and title 999 does not, so the error comes from looking up the title.
        EXPECT_NE(errorOf(*e.conn, "BEGIN KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(5, 999, SYSDATE); END;")
                      .find("ORA-01403: no data found"),
                  std::string::npos);
    });
}

// The views read their tables and call the packages as the stand-in's do.
TEST_F(BothEngines, ViewsShowTheirTablesRows) {
    // The 205 is title 4's 200 plus its fine of 5, the same figure VALOR_LIQUIDO_PAGAR gives, here
    // reached through the view. The last two rows ask the data dictionary, which must name column
    // types as Oracle does on both engines, for a view as well as for a table.
    const Case cases[] = {
        {"(SELECT VALOR_LIQUIDO FROM KORVA_FIN.V_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 4)", "205"},
        {"(SELECT COUNT(*) FROM KORVA.EMPRESAS_PERMITIDAS)", "1"},
        {"(SELECT RAZAO_SOCIAL FROM KORVA.EMPRESAS_PERMITIDAS)", "Empresa 1"},
        {"(SELECT COUNT(*) FROM KORVA_FIN.V_CONFIG_BOLETO)", "0"},
        {"(SELECT DATA_TYPE FROM ALL_TAB_COLUMNS WHERE OWNER = 'KORVA_FIN' AND TABLE_NAME = 'TITULO_PAGAR' "
         "AND COLUMN_NAME = 'DATA_BAIXA')",
         "DATE"},
        {"(SELECT DATA_TYPE FROM ALL_TAB_COLUMNS WHERE OWNER = 'KORVA_FIN' AND TABLE_NAME = 'V_TITULO_PAGAR' "
         "AND COLUMN_NAME = 'NUMERO_TITULO')",
         "VARCHAR2"},
    };
    onBoth([&](Engine& e) {
        e.setClock(toDayNumber({2024, 3, 15, 14, 30, 45}));
        addTitleRows(*e.conn);
        // Needed for title 4, which the first case reads; the company and the user's link to it
        // come from addTitleRows.
        addPackageRows(*e.conn);
        for (const Case& c : cases) {
            const std::string sql = std::string("SELECT ") + c.expression + " FROM DUAL";
            try {
                // The query is added to the message because this loop sets no SCOPED_TRACE.
                EXPECT_EQ(show(scalar(*e.conn, sql)), c.expected) << sql;
            } catch (const std::exception& x) {
                ADD_FAILURE() << sql << ": " << x.what();
            }
        }
    });
}

// Over every row of the demo, the package calls and the views give the same on both engines.
TEST(StoredObjectsOverTheDemo, GiveTheSameOnBothEngines) {
    // Only this test is skipped here, and before anything is created, so a machine without a
    // server reports it as skipped and not as failed.
    if (!haveServer()) GTEST_SKIP() << "no PostgreSQL cluster: run inside scripts/pg-cluster (KORVA_TEST_PG)";
    // Declared before the connection so that it is destroyed after it: locals go in reverse order,
    // and the connection is gone by the time the database object is cleaned up.
    ServerDatabase database;
    auto server = ServerConnection::open(database.uri());
    loadServerDemo(*server);
    // This database lives in memory and starts empty, so the schema has to be created before the
    // demo rows can be loaded.
    auto lite = HostConnection::open(":memory:", "KORVA");
    createSchema(*lite);
    loadDemoData(*lite);
    const double now = toDayNumber({2024, 3, 18, 9, 15, 0});  // a Monday
    // Both engines get the very same number. With clocks that differ, the queries that use SYSDATE
    // could give different amounts for the same rows, such as one more day of interest.
    server->setClock(now);
    lite->session().clockDays = now;
    // No expected values are written down: each engine is the other's reference, so the demo data
    // can change without edits here. A query must give at least one row on the demo and may not
    // rely on row order. The SELECT * ones also require the view's columns to come in the same
    // order on both engines.
    const char* const queries[] = {
        "SELECT T.SEQUENCIAL_TITULO_PAGAR, KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, "
        "TRUNC(SYSDATE)), KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR), "
        "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, T.DATA_VENCIMENTO), "
        "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(T.SEQUENCIAL_TITULO_PAGAR), "
        "ROUND(KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, T.DATA_EMISSAO, 1), 2), "
        "KORVA_FIN.VALOR_LIQUIDO_PAGAR(T.SEQUENCIAL_TITULO_PAGAR), KORVA_FIN.DESCRICAO_TITULO(T.SEQUENCIAL_TITULO_PAGAR), "
        "KORVA_FIN.ESPECIE(T.SEQUENCIAL_ESPECIE_TITULO), KORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, T.DATA_EMISSAO) "
        "FROM KORVA_FIN.TITULO_PAGAR T",
        "SELECT C.ID_CONTRATO_CAMBIO, KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO(NULL, "
        "C.ID_CONTRATO_CAMBIO) FROM KORVA_FIN.CONTRATO_CAMBIO C",
        "SELECT I.ID_INVOICE, KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_INVOICE_FINANC(NULL, I.ID_INVOICE, "
        "SYSDATE) FROM KORVA_VEN.INVOICE I",
        "SELECT M.ID_MOVIMENTO_CONTRATO_CAMBIO, KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO.RETORNA_SALDO_CONTRATO("
        "M.ID_MOVIMENTO_CONTRATO_CAMBIO, M.ID_CONTRATO_CAMBIO), KORVA_FIN.PKG_MOVIMENTO_CONTRATO_CAMBIO."
        "RETORNA_SALDO_APLICACAO(M.ID_INVOICE, M.ID_MOVIMENTO_CONTRATO_CAMBIO) FROM KORVA_FIN.MOVIMENTO_CONTRATO_CAMBIO M",
        "SELECT R.ID_RECEBIMENTO_FATURA, KORVA_FIN.PKG_RECEBIMENTO_FATURA.VALOR_RECEBIMENTO_MOEDA(R.ID_RECEBIMENTO_FATURA) "
        "FROM KORVA_FIN.RECEBIMENTO_FATURA R",
        "SELECT T.SEQUENCIAL_TITULO_RECEBER, KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, "
        "SYSDATE) FROM KORVA_FIN.TITULO_RECEBER T",
        "SELECT M.CODIGO_INDICE, M.DATA, KORVA_FIN.VALOR_INDICE(M.CODIGO_INDICE, M.DATA) FROM KORVA_FIN.MOVIMENTO_INDICE M",
        "SELECT F.CODIGO_FORNECEDOR, KORVA_MAT.SITUACAO_FORNECEDOR(F.CODIGO_FORNECEDOR), KORVA.FORMATA_CNPJ(F.CGC), "
        "KORVA.FORMATA_CPF(F.CGC), KORVA.FORMATA_RG_INSCRICAO(F.CGC) FROM KORVA_MAT.FORNECEDOR F",
        "SELECT C.CODIGO_CONTA_CONTABIL, KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) "
        "FROM KORVA_FIS.CONTA_CONTABIL C",
        "SELECT N.SEQUENCIAL_NOTA_ENTRADA, KORVA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA("
        "N.SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA N",
        "SELECT O.ID_OCORRENCIA_PAGAR, KORVA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(O.ID_OCORRENCIA_PAGAR) "
        "FROM KORVA_FIN.OCORRENCIA_PAGAR O",
        "SELECT * FROM KORVA_FIN.V_TITULO_PAGAR",
        "SELECT * FROM KORVA_FIN.V_VARIAVEIS_CALCULO_CUSTO",
        "SELECT * FROM KORVA_FIN.V_DESCRICAO_MODALIDADE_PAGTO",
        "SELECT * FROM KORVA_FIN.V_FINALIDADE_DOC_PAGTO",
        "SELECT * FROM KORVA_FIN.V_COMP_TIPO_SERVICO_PAGTO",
        "SELECT * FROM KORVA_FIN.V_FINALIDADE_TED_PAGTO",
        "SELECT * FROM KORVA_FIN.V_CONFIG_BOLETO",
        "SELECT * FROM KORVA_VEN.V_ENTIDADE",
        "SELECT * FROM KORVA.EMPRESAS_PERMITIDAS",
    };
    // The stand-in's balances are sums of binary doubles (166666.65999999997 where the server's
    // exact numbers give 166666.66): numbers compare to the millionth.
    auto cell = [](const text::Variant& v) {
        // Only doubles are rounded; other types are compared exactly as show() writes them.
        if (v.type() != text::Variant::Type::Double) return show(v);
        char buf[64];
        // Six fixed decimals turn 166666.65999999997 into 166666.660000, which the trimming below
        // cuts to 166666.66. The fixed format always writes a point for a finite number, so
        // cutting zeros stops there and never eats into the whole part: 100.000000 becomes "100."
        // and then "100".
        std::snprintf(buf, sizeof buf, "%.6f", v.toDouble());
        std::string t = buf;
        while (t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
        // A tiny negative leftover such as -0.0000001 prints as -0.000000 and is trimmed to "-0",
        // which has to equal the other engine's plain zero.
        return t == "-0" ? std::string("0") : t;
    };
    // Turns a result into a list of texts, one for each row, so that two results can be compared
    // with == and a mismatch prints readable rows.
    auto rowsOf = [&](db::Connection& c, const std::string& sql) {
        auto st = c.prepare(sql);
        std::vector<std::string> rows;
        while (st->step()) {
            std::string row;
            // The mark after each value keeps the columns apart: without it the values 1 and 23
            // would read the same as 12 and 3.
            for (int i = 0; i < st->columnCount(); ++i) row += cell(st->value(i)) + "|";
            rows.push_back(row);
        }
        // The queries have no ORDER BY, so each engine may return rows in its own order. Sorting
        // as text puts 10 before 9, which is harmless since both sides are sorted alike, and
        // repeated rows are kept, so a differing number of rows still fails.
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    for (const char* sql : queries) {
        SCOPED_TRACE(sql);
        // An exception from either engine ends only the query at hand; the trace names it and the
        // remaining queries still run.
        try {
            const auto expected = rowsOf(*lite, sql);
            // Two empty results would be equal and prove nothing, so a query that finds no demo
            // rows counts as a failure.
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(rowsOf(*server, sql), expected);
        } catch (const std::exception& x) {
            ADD_FAILURE() << x.what();
        }
    }
}

}  // namespace
}  // namespace hostdb::server::testing
