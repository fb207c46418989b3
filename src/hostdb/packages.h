#pragma once
// Stored-package stand-ins. Each is registered as a SQLite function named SCHEMA__PACKAGE__NAME
// (or SCHEMA__NAME for a stand-alone function or procedure) with the connection's Session as its
// user data; the front end maps the Oracle call forms onto these names.
namespace hostdb {
class HostConnection;
void registerPackages(HostConnection& connection);
}  // namespace hostdb
