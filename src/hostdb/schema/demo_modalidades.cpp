// The payment modalities of the demo: the twelve paying banks of the modality screen with their
// electronic-payment layout and remittance generator (Banco Real added, Bradesco on CNAB 240),
// four social-security payment codes, and three suppliers: one with its whole bank data and a
// CNPJ PIX key, one with no bank data whose entity has two active accounts (and an inactive one
// of a smaller key), one person with only a bank code and an e-mail key. The first supplier's
// title has rows of four banks and modalities, one rejected by the bank and one paid; the other
// two titles have none. The titles are dated a hundred days back, out of the lists' default
// periods.
#include "hostdb/schema/demo_modalidades.h"

#include <string>
#include <tuple>

#include "hostdb/host_connection.h"
#include "hostdb/schema/demo_rows.h"

namespace hostdb::schema {

namespace {

std::string n(double v) { return std::to_string(v); }

}  // namespace

void loadModalidadesDemo(HostConnection& conn, double today) {
    conn.executeNative(R"(
        INSERT INTO KORVA_FIN__BANCO (CODIGO_BANCO, NOME) VALUES (356, 'Banco Real S.A.');
        UPDATE KORVA_FIN__BANCO
           SET REMESSA_PAGAMENTO_ELETRONICO = coalesce(REMESSA_PAGAMENTO_ELETRONICO, 'remessa_' || CODIGO_BANCO),
               LEIAUTE_PAGFOR = coalesce(LEIAUTE_PAGFOR, 'CNAB 240')
         WHERE CODIGO_BANCO IN (1, 33, 41, 237, 341, 356, 399, 409, 422, 637, 745, 756);
        UPDATE KORVA_FIN__BANCO SET LEIAUTE_PAGFOR = 'CNAB 240' WHERE CODIGO_BANCO = 237;

        INSERT INTO KORVA_RH__PARAMETRO_PAGAMENTO_INSS (ID_PARAMETRO_PAGAMENTO_INSS, CODIGO, DESCRICAO)
        VALUES (31001, 2100, 'Empresas em Geral CNPJ'), (31002, 2003, 'Empresas Optantes pelo Simples CNPJ'),
               (31003, 1007, 'Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP'),
               (39001, 2208, 'Empresas em Geral CEI');

        INSERT INTO KORVA_VEN__ENTIDADE (ID_ENTIDADE, RAZAO_SOCIAL, ATIVA)
        VALUES (7451, 'Frigorífico Serra Azul Ltda.', 1), (7452, 'Cooperativa Vale Verde', 1),
               (7453, 'Ana Rio Claro Transportes', 1);
        INSERT INTO KORVA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, CGC, TIPO_PESSOA,
            ID_ENTIDADE, SITUACAO, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE_FORNECEDOR,
            DIGITO_CONTA_CORRENTE, TIPO_CHAVE, CHAVE_PIX, TIPO_CONTA)
        VALUES (7451, 'Frigorífico Serra Azul Ltda.', 'Serra Azul', '74510000000178', 'J', 7451, 'A', 341, 1500, '3',
                45120, '6', '03', '74510000000178', '2'),
               (7452, 'Cooperativa Vale Verde', 'Vale Verde', '74520000000159', 'J', 7452, 'A', NULL, NULL, NULL,
                NULL, NULL, NULL, NULL, NULL),
               (7453, 'Ana Rio Claro Transportes', 'Rio Claro', '74513100001', 'F', 7453, 'A', 1, NULL, NULL, NULL,
                NULL, '02', 'financeiro@rioclaro.com.br', '1');
        -- Stored out of key order: the first active account by key is 31001 (bank 237).
        INSERT INTO KORVA_FIN__CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE,
            ID_ENTIDADE_FAVORECIDO, TIPO_PESSOA, CNPJ_CPF, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA,
            CONTA_CORRENTE, DIGITO_CONTA, ATIVA)
        VALUES (31002, 7452, 7452, 'J', '74520000000159', 1, '0321', '5', '777001', '2', 1),
               (31000, 7452, 7452, 'J', '74520000000159', 33, '0099', '1', '555', '0', 0),
               (31001, 7452, 7452, 'J', '74520000000159', 237, '0450', '7', '88888', '4', 1);
    )");
    // The titles, copied from the demo's first title.
    for (const auto& [key, supplier, value, number] :
         {std::tuple{1751, 7451, 1000.0, "MOD-1751"}, std::tuple{1752, 7452, 500.0, "MOD-1752"},
          std::tuple{1753, 7453, 300.0, "MOD-1753"}})
        CopiaPrimeiroTitulo(conn, key, supplier, today - 100, today + 20, value, number);
    conn.executeNative(
        R"(
        INSERT INTO KORVA_FIN__TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, VALOR,
            MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, CODIGO_BANCO_MODALIDADE, CODIGO_BANCO_FORNECEDOR,
            CODIGO_AGENCIA_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, TIPO_CONTA, TIPO_CHAVE, CHAVE_PIX,
            LINHA_DIGITAVEL_BOLETO, CODIGO_INDICE, PAGAMENTO_FGTS, VALOR_RECEITA_BRUTA_ACUMULADA,
            VALOR_OUTRAS_ENTIDADES, ID_PARAMETRO_PAGAMENTO_INSS)
        VALUES (31001, 1751, 400, '01', 'Crédito Conta Corrente', 237, NULL, NULL, NULL, '2', NULL, NULL, NULL,
                1, 0, 0, 0, NULL),
               (31002, 1751, 200, '45', 'Transferências via PIX', 341, NULL, NULL, NULL, '02', '03',
                '74510000000178', NULL, 1, 0, 0, 0, NULL),
               (31003, 1751, 100, '11', 'Pagamento de Contas e Tributos com Código de Barras', 1, NULL, NULL, NULL,
                '2', NULL, NULL, '836200000005667800481000180975657313001589636081', 1, 0, 0, 0, 31001),
               (31004, 1751, 150, '03', 'DOC/TED', 33, 104, '2020', '123456', '1', NULL, NULL, NULL, 1, 0, 0, 0,
                NULL);
        -- The bank paid the PIX and rejected the collection; the DOC was paid at the cashier's.
        INSERT INTO KORVA_FIN__ITEM_PAGAMENTO_ELETRONICO (ID_ITEM_PAGAMENTO_ELETRONICO, SEQUENCIAL_TITULO_PAGAR,
            CODIGO_BANCO, DATA_ENVIO, DATA_RETORNO, ID_TITULO_PAGAR_MODALIDADE, RETORNO)
        VALUES (31001, 1751, 341, )" +
        n(today - 3) + ", " + n(today - 2) + R"(, 31002, 'O'),
               (31002, 1751, 1, )" +
        n(today - 3) + ", " + n(today - 2) + R"(, 31003, 'R');
        INSERT INTO KORVA_FIN__PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, VALOR,
            USUARIO, ID_TITULO_PAGAR_MODALIDADE)
        VALUES (31001, 1751, )" +
        n(today - 2) + R"(, 150, 'KORVA', 31004);
    )");
}

}  // namespace hostdb::schema
