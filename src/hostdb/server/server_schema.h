#pragma once
// The host's schema and demo rows on the server (server_schema.cpp).
#include <optional>
#include <string>
#include <vector>

namespace hostdb {
class HostConnection;
}

namespace hostdb::server {

class ServerConnection;

// The korva_sql schema, then every schema's tables, keys, indexes, stored packages, views and
// triggers, and the sequences.
void createServerSchema(ServerConnection& conn);
// Moves every sequence past the highest key its table holds.
void restartServerSequences(ServerConnection& conn);
// Every row of the host's tables of `from` into the same tables of `to`, in one transaction.
void copyRows(HostConnection& from, ServerConnection& to);
// The stand-in's demo database (hostdb::loadDemoData), row for row; its "today" from `clockDays`
// (a fixed clock, as tests set it) or the machine's clock.
void loadServerDemo(ServerConnection& conn, std::optional<double> clockDays = std::nullopt);

// A stand-in DDL script's statements in the server's dialect (triggers left out).
std::vector<std::string> serverDdl(const std::string& script);

}  // namespace hostdb::server
