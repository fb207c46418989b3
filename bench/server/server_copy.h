#pragma once
// A database of its own on the cluster of KORVA_TEST_PG (scripts/pg-cluster) holding a stand-in
// database's rows: created afresh (an earlier run's dropped), the server's schema, the rows copied,
// then vacuumed and analysed as the server's autovacuum leaves a settled database (rows just
// copied are not yet marked visible, and every index-only scan would read the table too).
// Returns its URI, or nothing without a cluster.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "hostdb/host_connection.h"
#include "hostdb/server/server_connection.h"
#include "hostdb/server/server_schema.h"

namespace bench {

inline std::optional<std::string> serverCopy(hostdb::HostConnection& from, const std::string& name) {
    const char* admin = std::getenv("KORVA_TEST_PG");
    if (!admin || !*admin) return std::nullopt;
    {
        auto a = hostdb::server::ServerConnection::open(admin);
        a->executeNative("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
        a->executeNative("CREATE DATABASE " + name);
    }
    std::string uri = admin;
    uri.replace(uri.find("/korva?"), 7, "/" + name + "?");
    auto to = hostdb::server::ServerConnection::open(uri);
    hostdb::server::createServerSchema(*to);
    hostdb::server::copyRows(from, *to);
    hostdb::server::restartServerSequences(*to);
    to->executeNative("VACUUM ANALYZE");
    return uri;
}

}  // namespace bench
