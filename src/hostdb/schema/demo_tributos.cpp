// The demo's bills and taxes with barcode: one title of R$ 123,46 for each of the five paying
// banks with a tax page, each with one row of modality "11" and no code yet. The titles of
// Santander, Banrisul and Bradesco were emitted on 10/01/2024, so that a code due on 15/03/2024
// brings its due date; those of Sofisa and Sicoob on 01/06/2024, after it, so that it does not.
// Their dates lie years back, out of the lists' default periods.
#include "hostdb/schema/demo_tributos.h"

#include <string>
#include <tuple>

#include "hostdb/host_connection.h"
#include "hostdb/schema/demo_rows.h"

namespace hostdb::schema {

void loadTributosDemo(HostConnection& conn) {
    constexpr double k10Jan2024 = 45301, k01Jun2024 = 45444;
    DemoRows linha(conn, "KORVA_FIN__TITULO_PAGAR_MODALIDADE",
                   {"ID_TITULO_PAGAR_MODALIDADE", "SEQUENCIAL_TITULO_PAGAR", "VALOR", "MODALIDADE_PAGAMENTO",
                    "DESCRICAO_MODALIDADE", "CODIGO_BANCO_MODALIDADE", "CODIGO_INDICE", "PAGAMENTO_FGTS",
                    "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_OUTRAS_ENTIDADES"});
    for (const auto& [titulo, banco, emissao] :
         {std::tuple{2071, 33, k10Jan2024}, std::tuple{2072, 41, k10Jan2024}, std::tuple{2073, 237, k10Jan2024},
          std::tuple{2074, 637, k01Jun2024}, std::tuple{2075, 756, k01Jun2024}}) {
        // Copied from the demo's first title, with its supplier.
        CopiaPrimeiroTitulo(conn, titulo, 0, emissao, emissao + 90, 123.46, "CONTA-" + std::to_string(titulo));
        linha.add({38600 + (titulo - 2071), titulo, 123.46, "11", "Pagamento de Contas e Tributos com Código de Barras",
                   banco, 1, 0, 0, 0});
    }
}

}  // namespace hostdb::schema
