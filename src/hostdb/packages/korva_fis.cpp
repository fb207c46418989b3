// Stand-ins of schema KORVA_FIS: the ledger-account tree and the accounting-inconsistency recorder.
#include "hostdb/packages/registry.h"
#include "hostdb/packages/support.h"

namespace hostdb::packages {

namespace {

// 1 when another ledger account has this one (CODIGO_CONTA_CONTABIL) as its parent, else 0.
text::Variant possuiFilhos(Call& c) {
    auto account = c.integer(0);
    if (!account) return 0;
    Sql q(c, "SELECT 1 FROM KORVA_FIS__CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL_PAI = ? LIMIT 1");
    q.bind(1, *account);
    return q.step() ? 1 : 0;
}

// The accounting check leaves what it found in the session's KORVA_FIS.INCONSISTENCIA_PENDENTE;
// recording moves those rows into the session's INCONSISTENCIA_CONTABILIZACAO.
text::Variant gravaInconsistencia(Call& c) {
    Sql(c,
        "INSERT INTO KORVA_FIS__INCONSISTENCIA_CONTABILIZACAO "
        "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
        "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO FROM "
        "KORVA_FIS__INCONSISTENCIA_PENDENTE")
        .step();
    Sql(c, "DELETE FROM KORVA_FIS__INCONSISTENCIA_PENDENTE").step();
    return {};
}

// Forgets what the last accounting check found (the caller deletes the recorded rows itself).
text::Variant zeraInconsistencia(Call& c) {
    Sql(c, "DELETE FROM KORVA_FIS__INCONSISTENCIA_PENDENTE").step();
    return {};
}

}  // namespace

void registerKorvaFis(HostConnection& conn) {
    define(conn, "KORVA_FIS__PKG_CONTA_CONTABIL__POSSUI_FILHOS", 1, &possuiFilhos);
    define(conn, "KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__GRAVA_INCONSISTENCIA", 0, &gravaInconsistencia);
    define(conn, "KORVA_FIS__PKG_INCONSISTENCIA_CONTABIL__ZERA_INCONSISTENCIA", 0, &zeraInconsistencia);
}

}  // namespace hostdb::packages
