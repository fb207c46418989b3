// The demo's Bradesco CNAB 240 and HSBC rows: a supplier with a phone PIX key and an account at
// Bradesco, whose title PAG-BRD-2061 has a PIX transfer row and a credit row (its stored description
// with the list's trailing tab); a supplier without bank data, whose title PAG-HSBC-2062 has a
// federal-tax row with its INSS code and a collection row. Titles 2063 and 2064, one per
// supplier, have no rows. The titles are dated a hundred days back, out of the lists' default
// periods.
#include "hostdb/schema/demo_cnab240_hsbc.h"

#include <string>
#include <tuple>

#include "hostdb/host_connection.h"
#include "hostdb/schema/demo_rows.h"

namespace hostdb::schema {

void loadCnab240HsbcDemo(HostConnection& conn, double today) {
    DemoRows entidade(conn, "KORVA_VEN__ENTIDADE", {"ID_ENTIDADE", "RAZAO_SOCIAL", "ATIVA"});
    entidade.add({35501, "Cerâmica Rio Pardo Ltda.", 1});
    entidade.add({35502, "Gráfica Monte Verde Ltda.", 1});
    DemoRows fornecedor(conn, "KORVA_MAT__FORNECEDOR",
                        {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL", "NOME_FANTASIA", "CGC", "TIPO_PESSOA", "ID_ENTIDADE",
                         "SITUACAO", "CODIGO_BANCO", "CODIGO_AGENCIA", "DIGITO_AGENCIA", "CONTA_CORRENTE_FORNECEDOR",
                         "DIGITO_CONTA_CORRENTE", "TIPO_CHAVE", "CHAVE_PIX", "TIPO_CONTA"});
    const text::Variant nulo;
    fornecedor.add({7566, "Cerâmica Rio Pardo Ltda.", "Rio Pardo", "75660000000117", "J", 35501, "A", 237, 3456, "1",
                    778899, "0", "01", "+5519988776655", "1"});
    fornecedor.add({7567, "Gráfica Monte Verde Ltda.", "Monte Verde", "75670000000106", "J", 35502, "A", nulo, nulo,
                    nulo, nulo, nulo, nulo, nulo, "1"});

    // The titles, copied from the demo's first title.
    for (const auto& [key, supplier, value, number] :
         {std::tuple{2061, 7566, 1500.0, "PAG-BRD-2061"}, std::tuple{2062, 7567, 820.0, "PAG-HSBC-2062"},
          std::tuple{2063, 7566, 640.0, "PAG-BRD-2063"}, std::tuple{2064, 7567, 310.0, "PAG-HSBC-2064"}})
        CopiaPrimeiroTitulo(conn, key, supplier, today - 100, today + 20, value, number);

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
                    "TIPO_CHAVE",
                    "CHAVE_PIX",
                    "ID_PARAMETRO_PAGAMENTO_INSS",
                    "CODIGO_INDICE",
                    "PAGAMENTO_FGTS",
                    "VALOR_RECEITA_BRUTA_ACUMULADA",
                    "VALOR_OUTRAS_ENTIDADES"});
    linha.add({35501, 2061, 900.0, "45", "Pix Transferência", 237,  nulo, nulo, nulo, nulo,
               nulo,  "01", "01",  "01", "+5519988776655",    nulo, 1,    0,    0,    0});
    linha.add({35502, 2061, 600.0,  "01", "Crédito em Conta Corrente\t",
               237,   237,  "3456", "1",  "778899",
               "0",   "01", "01",   nulo, nulo,
               nulo,  1,    0,      0,    0});
    linha.add({35503, 2062, 500.0, "34", "Arrecadação de Tributos Federais",
               399,   399,  nulo,  nulo, nulo,
               nulo,  "1",  "95",  nulo, nulo,
               31001, 1,    0,     0,    0});
    linha.add({35504, 2062, 320.0, "30", "Liquidação de Títulos em Carteira de Cobrança no HSBC",
               399,   399,  nulo,  nulo, nulo,
               nulo,  "1",  "1",   nulo, nulo,
               nulo,  1,    0,     0,    0});
}

}  // namespace hostdb::schema
