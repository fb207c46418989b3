// The demo's Bradesco PagFor rows: a supplier at Bradesco with its account, and its title with a
// DOC row (another holder), a TED CIP row (same holder, a balance-enquiry time) and a DDA row of a
// boleto from Itaú; a second title of the supplier has no row. Bank 237 is on "CNAB 240" in the demo, so these rows
// show on the PagFor page only once the bank's LEIAUTE_PAGFOR is switched. The title is dated a hundred days back, out
// of the lists' default periods.
#include "hostdb/schema/demo_pagfor.h"

#include <string>
#include <utility>

#include "hostdb/host_connection.h"
#include "hostdb/schema/demo_rows.h"

namespace hostdb::schema {

void loadPagForDemo(HostConnection& conn, double today) {
    DemoRows entidade(conn, "KORVA_VEN__ENTIDADE", {"ID_ENTIDADE", "RAZAO_SOCIAL", "ATIVA"});
    entidade.add({35001, "Transportes Serra Azul Ltda.", 1});
    DemoRows fornecedor(conn, "KORVA_MAT__FORNECEDOR",
                        {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL", "NOME_FANTASIA", "CGC", "TIPO_PESSOA", "ID_ENTIDADE",
                         "SITUACAO", "CODIGO_BANCO", "CODIGO_AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE_FORNECEDOR",
                         "DIGITO_CONTA_CORRENTE", "TIPO_CONTA"});
    fornecedor.add({7561, "Transportes Serra Azul Ltda.", "Serra Azul", "75610000000102", "J", 35001, "A", 237, 2233,
                    "4", 556677, "1", "1"});

    // The titles, copied from the demo's first title.
    for (const auto& [chave, valor] : {std::pair{2051, 1500}, std::pair{2052, 800}})
        CopiaPrimeiroTitulo(conn, chave, 7561, today - 100, today + 20, valor, "PAGFOR-" + std::to_string(chave));

    DemoRows linha(conn, "KORVA_FIN__TITULO_PAGAR_MODALIDADE",
                   {"ID_TITULO_PAGAR_MODALIDADE",
                    "SEQUENCIAL_TITULO_PAGAR",
                    "VALOR",
                    "MODALIDADE_PAGAMENTO",
                    "DESCRICAO_MODALIDADE",
                    "CODIGO_BANCO_MODALIDADE",
                    "CODIGO_BANCO_FORNECEDOR",
                    "CODIGO_AGENCIA_FORNECEDOR",
                    "DIGITO_AGENCIA_FORNECEDOR",
                    "CONTA_CORRENTE_FORNECEDOR",
                    "DIGITO_CONTA_FORNECEDOR",
                    "TIPO_CONTA",
                    "FINALIDADE_DOC",
                    "CAMPO_LIVRE",
                    "HORA_CONSULTA_SALDO",
                    "MOEDA",
                    "CODIGO_INDICE",
                    "PAGAMENTO_FGTS",
                    "VALOR_RECEITA_BRUTA_ACUMULADA",
                    "VALOR_OUTRAS_ENTIDADES"});
    const text::Variant nulo;
    linha.add({35001, 2051, 500.0,  "03", "DOC - Documento Ordem de Crédito",
               237,   341,  "0321", "5",  "0777001",
               "2",   "01", "1",    "C",  nulo,
               nulo,  1,    0,      0,    0});
    // 10:30 as the fraction of a day.
    linha.add({35002, 2051, 600.0, "07", "TED CIP", 237,  237, "2233", "4", "556677",
               "1",   "11", "12",  "D",  10.5 / 24, nulo, 1,   0,      0,   0});
    linha.add({35003,
               2051,
               400.0,
               "30",
               "Rastreamento de Titulo (DDA)",
               237,
               341,
               nulo,
               nulo,
               nulo,
               nulo,
               nulo,
               nulo,
               "1234567890",
               nulo,
               9,
               1,
               0,
               0,
               0});
}

}  // namespace hostdb::schema
