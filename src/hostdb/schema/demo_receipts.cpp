// The demo's titles for the payment receipts: two suppliers and a customer, titles of the head
// office and of the trading company, paid at once and in two parts, by bank movement and by
// invoice, with payment notes, a reversed payment and an abatement; every one of them liquidated,
// so that the open titles of the list stay as they were. The companies get their addresses.
#include <string>

#include "hostdb/host_connection.h"
#include "hostdb/schema/demo_receipts.h"

namespace hostdb::schema {

namespace {

// Turns a day number into SQL text with std::to_string, which writes six decimals, so a time of
// day survives as the fraction: for a today of 45301, today - 40 + 0.375 becomes 45261.375000,
// nine in the morning of that day. The result goes unquoted into the script as a numeric literal,
// so it relies on a C locale whose decimal separator is a point; a comma would read as one more
// value in the list.
std::string d(double day) { return std::to_string(day); }

}  // namespace

// Builds one SQL script, with the dates spliced in as numbers relative to today, and hands it to
// the connection in a single call. The companies 1, 2 and 3 must already exist, since an UPDATE
// that matches no row changes nothing and raises no error. Companies 1 and 3 also need a current
// account with index 1, because the bank movements look theirs up. The keys are fixed numbers, and
// later statements refer to them literally, so a changed key must be changed in every statement
// that uses it.
void loadReceiptsDemo(HostConnection& conn, double today) {
    // Three days shared by the whole script, so that rows describing the same event agree. With a
    // today of 45301, pago is 45296, primeiro 45289 and estornado 45293. pago is the settlement
    // date of all five titles and the day of each one's last payment or abatement; primeiro dates
    // the first part of title 1042; estornado dates both the payment of 1044 that went back and
    // its reversal, three days before the payment that held.
    const std::string pago = d(today - 5), primeiro = d(today - 12), estornado = d(today - 8);
    // Rows that others refer to come first: entities before suppliers, titles and movements before
    // payments. Each title's value must equal what settled it: 1042 is 2500 + 3500 = 6000, and
    // 1045 is 1050 paid plus the 150 abatement = 1200. Its CODIGO_TIPO_BAIXA matches that of its
    // last payment. Title 1043 has only an invoice payment and no bank movement. The reversed
    // movement 95604 and its counterpart 95605 are linked to 1044 through the ESTORNO tables
    // alone, so PAGAMENTO_TITULO counts its 900 once, through 95606. Each movement takes its
    // company's lowest-numbered account with index 1.
    conn.executeNative(
        R"(
UPDATE KORVA_FIS__EMPRESA SET ENDERECO = 'Av. Afonso Pena', NUMERO = '1500', CEP = '79002070', FONE = '67 3321-4000'
 WHERE CODIGO_EMPRESA = 1;
UPDATE KORVA_FIS__EMPRESA SET ENDERECO = 'Av. Ipiranga', NUMERO = '320', CEP = '90160090', FONE = '51 3228-1000'
 WHERE CODIGO_EMPRESA = 2;
UPDATE KORVA_FIS__EMPRESA SET ENDERECO = 'Rua do Comércio', NUMERO = '58', CEP = '11010140', FONE = '13 3219-5500'
 WHERE CODIGO_EMPRESA = 3;

INSERT INTO KORVA_VEN__ENTIDADE (ID_ENTIDADE, RAZAO_SOCIAL, ATIVA)
VALUES (7201, 'Fazenda Santa Luzia Ltda.', 1), (7202, 'Antônio Carlos Moreira', 1);
INSERT INTO KORVA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, CGC, TIPO_PESSOA, ID_ENTIDADE,
       SITUACAO, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_CORRENTE,
       ENDERECO, NUMERO, UF, CIDADE, FONE)
VALUES (7201, 'Fazenda Santa Luzia Ltda.', 'Santa Luzia', '45678901000123', 'J', 7201, 'A', 237, 1530, '4', 77120,
        '3', 'Rodovia MS-080', 'km 35', 'MS', 'Rochedo', '67 3289-1200'),
       (7202, 'Antônio Carlos Moreira', 'Antônio Moreira', '12345678909', 'F', 7202, 'A', 1, 2231, '0', 15099,
        '8', 'Rua Tiradentes', '77', 'SP', 'Guarujá', '13 99701-2233');
INSERT INTO KORVA_FIN__CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, TIPO_PESSOA, ENDERECO, NUMERO, UF, CIDADE, FONE)
VALUES (8201, 'Frigorífico Parceiro do Sul S.A.', '56789012000134', 'J', 'Av. Brasil', '4100', 'PR', 'Cascavel',
        '45 3220-9000');

INSERT INTO KORVA_FIN__TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ORIGEM, SITUACAO_APROVACAO, CODIGO_EMPRESA,
       CODIGO_EMPRESA_LOCAL, CODIGO_INDICE, CODIGO_FORNECEDOR, CODIGO_CLIENTE, VALOR, DATA_EMISSAO,
       DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO_BANCO,
       USUARIO_CRIACAO, CODIGO_USUARIO, MODALIDADE_PAGAMENTO, TIPO_DESCONTO, OBSERVACAO, DATA_BAIXA, CODIGO_TIPO_BAIXA,
       DATA_CRIACAO)
VALUES (1041, 'D', 'N', 1, 1, 1, 7201, NULL, 4000.00, )" +
        d(today - 40) + ", " + d(today - 6) + ", " + d(today - 6) +
        R"(, 'REC-101', 1, '.', 'KORVA', 1, '00', 'P', 'Arrobas de boi gordo, lote 12', )" + pago + ", 2, " +
        d(today - 40 + 0.375) + R"(),
       (1042, 'D', 'N', 1, 1, 1, 7201, NULL, 6000.00, )" +
        d(today - 41) + ", " + d(today - 6) + ", " + d(today - 6) +
        R"(, 'REC-102', 1, '.', 'KORVA', 1, '00', 'P', 'Bezerros desmamados', )" + pago + ", 2, " +
        d(today - 41 + 0.375) + R"(),
       (1043, 'D', 'N', 3, 3, 1, 7202, NULL, 1800.00, )" +
        d(today - 30) + ", " + d(today - 5) + ", " + d(today - 5) +
        R"(, 'REC-301', 1, '.', 'KORVA', 1, '00', 'P', NULL, )" + pago + ", 3, " + d(today - 30 + 0.375) +
        R"(),
       (1044, 'D', 'N', 3, 3, 1, 7202, 8201, 900.00, )" +
        d(today - 30) + ", " + d(today - 5) + ", " + d(today - 5) +
        R"(, 'REC-302', 1, '.', 'KORVA', 1, '00', 'P', 'Devolução de frete', )" + pago + ", 1, " +
        d(today - 30 + 0.375) + R"(),
       (1045, 'D', 'N', 1, 1, 1, 7201, NULL, 1200.00, )" +
        d(today - 35) + ", " + d(today - 5) + ", " + d(today - 5) +
        R"(, 'REC-103', 1, '.', 'KORVA', 1, '00', 'P', NULL, )" + pago + ", 2, " + d(today - 35 + 0.375) +
        R"();

INSERT INTO KORVA_FIN__MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE,
       CODIGO_ESPECIE_MOVIMENTO, DATA, VALOR, DOCUMENTO, SITUACAO, USUARIO, DATA_CRIACAO)
SELECT M.ID, (SELECT min(C.SEQUENCIAL_CONTA_CORRENTE) FROM KORVA_FIN__CONTA_CORRENTE C
               WHERE C.CODIGO_EMPRESA = M.EMPRESA AND C.CODIGO_INDICE = 1), 2, M.DIA, M.VALOR, M.DOC, 'C', 'KORVA', M.DIA
  FROM (SELECT 95601 ID, 1 EMPRESA, )" +
        pago + R"( DIA, 4000.00 VALOR, '880301' DOC
        UNION ALL SELECT 95602, 1, )" +
        primeiro + R"(, 2500.00, 'TED-5120'
        UNION ALL SELECT 95603, 1, )" +
        pago + R"(, 3500.00, '880302'
        UNION ALL SELECT 95604, 3, )" +
        estornado + R"(, 900.00, '880410'
        UNION ALL SELECT 95605, 3, )" +
        estornado + R"(, 900.00, 'EST-880410'
        UNION ALL SELECT 95606, 3, )" +
        pago + R"(, 900.00, '880411'
        UNION ALL SELECT 95607, 1, )" +
        pago + R"(, 1050.00, '880303') M;

INSERT INTO KORVA_FIN__PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO_BANCARIO,
       DATA_PAGAMENTO, VALOR, VALOR_JUROS, VALOR_DESCONTO, USUARIO, CODIGO_TIPO_BAIXA, MOEDA_PAGAMENTO, OBSERVACAO)
VALUES (141, 1041, 95601, )" +
        pago + R"(, 4000.00, 0, 0, 'KORVA', 2, 1, 'Quitação do lote 12'),
       (142, 1042, 95602, )" +
        primeiro + R"(, 2500.00, 0, 0, 'KORVA', 1, 1, 'Primeira parcela, adiantamento'),
       (143, 1042, 95603, )" +
        pago + R"(, 3500.00, 0, 0, 'KORVA', 2, 1, 'Saldo na entrega'),
       (144, 1044, 95606, )" +
        pago + R"(, 900.00, 0, 0, 'KORVA', 1, 1, NULL),
       (145, 1045, 95607, )" +
        pago + R"(, 1050.00, 0, 0, 'KORVA', 2, 1, NULL);
INSERT INTO KORVA_FIN__PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO,
       CODIGO_TIPO_BAIXA, VALOR_LIQUIDO, VALOR_BRUTO, USUARIO, DATA_CRIACAO, ORIGEM_LANCAMENTO)
VALUES (41, 1043, )" +
        pago + R"(, 3, 1800.00, 1800.00, 'KORVA', )" + pago + R"(, 'LTR');
-- The customer's first payment went back: its movement and the one that reversed it.
INSERT INTO KORVA_FIN__ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, ID_MOVIMENTO_ESTORNADO, ID_MOVIMENTO_GERADO)
VALUES (41, 95604, 95605);
INSERT INTO KORVA_FIN__ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO_TITULO, ID_ESTORNO_PAGAMENTO,
       SEQUENCIAL_TITULO_PAGAR, CODIGO_TIPO_BAIXA, VALOR_LIQUIDO, VALOR_BRUTO, MOEDA_PAGAMENTO)
VALUES (41, 41, 1044, 1, 900.00, 900.00, 1);
-- An abatement that settled the rest of REC-103.
INSERT INTO KORVA_FIN__OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO,
       TIPO_MODIFICACAO, ATUALIZA_TITULO, COMPLEMENTO)
VALUES (41, 'Abatimento por peso', 'N', 'A', 'A', 1, 1);
INSERT INTO KORVA_FIN__HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, ID_OCORRENCIA_PAGAR,
       DATA, USUARIO, COMPLEMENTO)
VALUES (41, 1045, 41, )" +
        pago + R"(, 'KORVA', '150');
)");
}

}  // namespace hostdb::schema
