// Stand-ins of schema KORVA_MAT: the supplier's status.
#include "hostdb/packages/registry.h"
#include "hostdb/packages/support.h"

namespace hostdb::packages {

namespace {

// The supplier's status: "B" when it is blocked (BLOQUEADO 1), else its SITUACAO; null for no
// supplier.
text::Variant situacaoFornecedor(Call& c) {
    auto codigo = c.integer(0);
    if (!codigo) return {};
    Sql q(c,
          "SELECT CASE WHEN coalesce(BLOQUEADO, 0) = 1 THEN 'B' ELSE SITUACAO END "
          "FROM KORVA_MAT__FORNECEDOR WHERE CODIGO_FORNECEDOR = ?");
    q.bind(1, *codigo);
    return q.step() ? q.value(0) : text::Variant();
}

}  // namespace

void registerKorvaMat(HostConnection& conn) { define(conn, "KORVA_MAT__SITUACAO_FORNECEDOR", 1, &situacaoFornecedor); }

}  // namespace hostdb::packages
