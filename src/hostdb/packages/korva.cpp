// Stand-ins of schema KORVA: the current company, the user's denials and companies, the session
// settings.
#include "hostdb/packages/registry.h"
#include "hostdb/packages/support.h"

#include <set>
#include <stdexcept>
#include <string>

namespace hostdb::packages {

namespace {

text::Variant getEmpresa(Call& c) { return c.session().company; }

text::Variant setEmpresa(Call& c) {
    auto company = c.integer(0);
    if (!company) throw std::runtime_error("ORA-20001: Empresa não informada.");
    c.session().company = *company;
    return {};
}

// A user without a row in KORVA.USUARIO is denied nothing (0); a stored null stays null.
text::Variant denial(Call& c, const char* column) {
    std::string sql = std::string("SELECT ") + column + " FROM KORVA__USUARIO WHERE USUARIO = ?";
    Sql q(c, sql.c_str());
    q.bind(1, c.user());
    if (!q.step()) return 0;
    return q.value(0);
}
text::Variant noInsert(Call& c) { return denial(c, "NO_INSERT"); }
text::Variant noUpdate(Call& c) { return denial(c, "NO_UPDATE"); }
text::Variant noDelete(Call& c) { return denial(c, "NO_DELETE"); }

// The user's permitted companies, read once while the data stays the same: lists call the
// permission once per row, inside the read transaction of their statement.
struct PermittedCompanies {
    std::string user;
    DataVersion version;
    std::set<std::int64_t> companies;
};

// 1 when KORVA.USUARIO_EMPRESA permits the company to the session user, else 0.
text::Variant permissaoEmpresa(Call& c) {
    auto company = c.integer(0);
    if (!company) return 0;
    const auto version = c.dataVersion();
    if (!version) {
        Sql q(c, "SELECT 1 FROM KORVA__USUARIO_EMPRESA WHERE USUARIO = ? AND CODIGO_EMPRESA = ?");
        q.bind(1, c.user()).bind(2, *company);
        return q.step() ? 1 : 0;
    }
    auto* cache = std::any_cast<PermittedCompanies>(&c.state());
    if (!cache || cache->user != c.user() || cache->version != *version) {
        PermittedCompanies fresh{c.user(), *version, {}};
        Sql q(c, "SELECT CODIGO_EMPRESA FROM KORVA__USUARIO_EMPRESA WHERE USUARIO = ?");
        q.bind(1, fresh.user);
        while (q.step()) fresh.companies.insert(q.value(0).toInt64());
        c.state() = std::move(fresh);
        cache = std::any_cast<PermittedCompanies>(&c.state());
    }
    return cache->companies.count(*company) ? 1 : 0;
}

// The host keeps Brazilian separators and Portuguese dates for every session; nothing to set.
text::Variant setNlsParameters(Call&) { return {}; }

}  // namespace

void registerKorva(HostConnection& conn) {
    define(conn, "KORVA__PKG_KORVA__GET_EMPRESA", 0, &getEmpresa);
    define(conn, "KORVA__PKG_KORVA__SET_EMPRESA", 1, &setEmpresa);
    define(conn, "KORVA__PKG_KORVA__GET_NO_INSERT", 0, &noInsert);
    define(conn, "KORVA__PKG_KORVA__GET_NO_UPDATE", 0, &noUpdate);
    define(conn, "KORVA__PKG_KORVA__GET_NO_DELETE", 0, &noDelete);
    define(conn, "KORVA__PERMISSAO_EMPRESA", 1, &permissaoEmpresa);
    define(conn, "KORVA__SET_NLS_PARAMETERS", 0, &setNlsParameters);
}

}  // namespace hostdb::packages
