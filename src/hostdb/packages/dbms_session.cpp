// DBMS_SESSION.SET_ROLE: the host database keeps no roles. The library's own connection enables
// KORVA_USER with its password; the stand-in takes that role with any password and refuses any
// other role. The error never repeats the argument, which holds the password.
#include <stdexcept>
#include <string>

#include "hostdb/packages/registry.h"
#include "hostdb/packages/support.h"

namespace hostdb::packages {

namespace {

text::Variant setRole(Call& c) {
    auto cmd = c.text(0);
    const std::string prefix = "KORVA_USER IDENTIFIED BY ";
    if (!cmd || cmd->compare(0, prefix.size(), prefix) != 0 || cmd->size() == prefix.size())
        throw std::runtime_error("ORA-01979: missing or invalid password for role");
    return {};
}

}  // namespace

void registerDbmsSession(HostConnection& conn) { define(conn, "DBMS_SESSION__SET_ROLE", 1, &setRole); }

}  // namespace hostdb::packages
