#pragma once
// The session on the server: its own tables, the roles the library takes, DBMS_SESSION.
#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace hostdb::server {

// The role a read-only statement runs under (it reads the host's tables and nothing else) and
// the role of the role-password setting (DBMS_SESSION.SET_ROLE).
inline constexpr const char* kReadOnlyRole = "korva_consulta";
inline constexpr const char* kLibraryRole = "korva_user";

// DBMS_SESSION and the two roles, with their rights on every schema the host's setup made; run
// once the schema's objects exist. Roles belong to the whole cluster: they are made only once.
const char* rolesScript();

// The session's own tables (key lists, session parameters, inconsistencies): temporary tables
// named as the stand-in stores them (pg_temp.KORVA__CLAUSULA_IN), made like the schema's tables
// when the schema is there, and open to the two roles.
std::string sessionTablesScript();

// What an Oracle query reads and calls, as the host names them: the tables and views of its
// schemas, and the package functions and sequences (SCHEMA.F, SCHEMA.PKG.F, SCHEMA.SQ.NEXTVAL).
db::ReadScope readScopeOfText(const std::string& sql);

// Why a query may not run read-only within `scope` ("" when it may): a table or package function
// outside it, a function that does more than compute, a text that is not one query.
std::string refusedByScope(const std::string& sql, const db::ReadScope& scope);

}  // namespace hostdb::server
