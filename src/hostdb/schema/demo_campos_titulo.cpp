// What the title detail's field lookups offer and refuse: an active supplier, a blocked one and
// one whose entity is inactive (7301 to 7303, with entities of the same keys); a species the demo
// user may not use; the demo user's local collection company for the head office's incoming
// invoices (the branch); supplier contracts of the types that pay titles, with and without a
// supplier of their own, another supplier's and one of a type that pays none; enrolments of two
// companies with their students; two sales orders. Keys of their own (26001 on) where no range is
// the other demo rows'.
#include "hostdb/schema/demo_campos_titulo.h"

#include <string>

#include "hostdb/host_connection.h"

namespace hostdb::schema {

void loadTitleFieldsDemo(HostConnection& conn, double today) {
    const auto d = [](double day) { return std::to_string(day); };
    conn.executeNative(R"(
INSERT INTO KORVA_VEN__ENTIDADE (ID_ENTIDADE, RAZAO_SOCIAL, ATIVA)
VALUES (7301, 'Refrigeração Polar Ltda.', 1), (7302, 'Embalagens Serra Azul Ltda.', 1),
       (7303, 'Comercial Vale Verde Ltda.', 0);
INSERT INTO KORVA_MAT__FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, CGC, TIPO_PESSOA, ID_ENTIDADE,
       SITUACAO, BLOQUEADO, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE_FORNECEDOR,
       DIGITO_CONTA_CORRENTE)
VALUES (7301, 'Refrigeração Polar Ltda.', 'Polar', '61222333000144', 'J', 7301, 'A', 0, 237, 1301, '5', 73010, '2'),
       (7302, 'Embalagens Serra Azul Ltda.', 'Serra Azul', '62333444000155', 'J', 7302, 'A', 1, 237, 1302, '6', 73020,
        '3'),
       (7303, 'Comercial Vale Verde Ltda.', 'Vale Verde', '63444555000166', 'J', 7303, 'A', 0, 237, 1303, '7', 73030,
        '4');

INSERT INTO KORVA_FIN__ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO,
       OBRIGATORIO_RATEIO_CUSTO_PAGAR)
VALUES (26001, 'RPA', 'Recibo de Pagamento Autônomo', 0);

INSERT INTO KORVA_FIN__PARAMETRO_LOCAL_COBRANCA (CODIGO_EMPRESA, USUARIO, CODIGO_EMPRESA_LOCAL)
VALUES (1, 'KORVA', 2);

INSERT INTO KORVA_FIN__TIPO_CONTRATO (ID_TIPO_CONTRATO, DESCRICAO, TIPO, CODIGO_FORNECEDOR_TIT)
VALUES (26001, 'Depósito', 'DP', 7301), (26002, 'Consignação', 'CG', NULL);
INSERT INTO KORVA_FIN__CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_FORNECEDOR, DESCRICAO, CODIGO_EMPRESA, DATA,
       DATA_VENCIMENTO, VALOR)
VALUES (26001, 1, 7301, 'Manutenção de câmaras frias', 1, )" +
                       d(today - 60) + ", " + d(today + 300) + R"(, 36000.00),
       (26002, 26001, NULL, 'Armazenagem em depósito', 1, )" +
                       d(today - 45) + ", " + d(today + 320) + R"(, 18000.00),
       (26003, 26002, 7001, 'Consignação de embalagens', 1, )" +
                       d(today - 30) + ", " + d(today + 335) + R"(, 9500.00),
       (26004, 2, 7301, 'Locação de empilhadeiras', 1, )" +
                       d(today - 20) + ", " + d(today + 345) + R"(, 12000.00);

INSERT INTO KORVA_ACAD__PESSOA (ID_PESSOA, NOME)
VALUES (26001, 'Ana Beatriz Souza'), (26002, 'Carlos Eduardo Lima'), (26003, 'Mariana Ferraz');
INSERT INTO KORVA_ACAD__CURSO (ID_CURSO, DESCRICAO, CODIGO_EMPRESA) VALUES (26001, 'Técnico em Alimentos', 3);
INSERT INTO KORVA_ACAD__SERIE (ID_SERIE, ID_CURSO, DESCRICAO) VALUES (26001, 26001, '2º ano');
INSERT INTO KORVA_ACAD__MATRICULA (ID_MATRICULA, ID_SERIE, ID_PESSOA_CONTRATANTE, ID_PESSOA_MATRICULADA, ANO, SITUACAO)
VALUES (26001, 1, 7004, 26001, 2026, 'A'), (26002, 1, 7004, 26002, 2025, 'C'), (26003, 26001, 7004, 26003, 2026, 'A');

INSERT INTO KORVA_VEN__ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO, NUMERO_REFERENCIA_FRIGORIFICO,
       NUMERO_REFERENCIA_CLIENTE, CODIGO_EMPRESA, CODIGO_INDICE, DATA)
VALUES (26001, 'Venda de couro wet blue', 'FRIG-26001', 'CLI-8801', 3, 2, )" +
                       d(today - 15) + R"(),
       (26002, 'Venda de sebo industrial', 'FRIG-26002', 'CLI-8802', 3, 1, )" +
                       d(today - 12) + R"();
)");
}

}  // namespace hostdb::schema
