// Stand-ins read by the compensation pages of a payable title: what is still open on a receivable
// title (a refund of a supplier advance) and the purchase orders an incoming nota fiscal delivered.
#include <string>

#include "hostdb/day_numbers.h"
#include "hostdb/packages/registry.h"
#include "hostdb/packages/support.h"
#include "platform/text/rounding.h"

namespace hostdb::packages {

namespace {

// (receivable, day): its value less what was received for it up to that day; 0 for an unknown
// title.
text::Variant valorAbertoReceber(Call& c) {
    auto key = c.integer(0);
    auto day = c.number(1);
    if (!key) return text::Variant();
    Sql t(c, "SELECT VALOR FROM KORVA_FIN__TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = ?");
    t.bind(1, *key);
    if (!t.step()) return 0.0;
    const double valor = t.number(0).value_or(0);
    Sql r(c,
          "SELECT coalesce(sum(VALOR), 0) FROM KORVA_FIN__RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER = ? "
          "AND (? IS NULL OR DATA_RECEBIMENTO < ?)");
    const text::Variant limite = day ? text::Variant(dayOf(*day) + 1) : text::Variant();
    r.bind(1, *key).bind(2, limite).bind(3, limite);
    r.step();
    return text::roundTo(valor - r.number(0).value_or(0), 2, text::Rounding::HalfAwayFromZero);
}

// (nota): its purchase orders in ascending order, separated by ", "; null when there are none.
text::Variant concatenaOrdemCompra(Call& c) {
    auto nota = c.integer(0);
    if (!nota) return text::Variant();
    Sql q(c,
          "SELECT DISTINCT ID_ORDEM_COMPRA FROM KORVA_MAT__ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = ? "
          "ORDER BY ID_ORDEM_COMPRA");
    q.bind(1, *nota);
    std::string ordens;
    while (q.step()) ordens += (ordens.empty() ? "" : ", ") + std::to_string(std::int64_t(*q.number(0)));
    return ordens.empty() ? text::Variant() : text::Variant(ordens);
}

}  // namespace

void registerCompensacao(HostConnection& conn) {
    define(conn, "KORVA_FIN__PKG_TITULO_RECEBER__VALOR_ABERTO", 2, &valorAbertoReceber);
    define(conn, "KORVA_MAT__PKG_ORDEM_COMPRA_ENTREGUE__CONCATENA_ORDEM_COMPRA", 1, &concatenaOrdemCompra);
}

}  // namespace hostdb::packages
