#pragma once
// korva-host open: the host's side of a session with the library.
#include <memory>
#include <string>

namespace hostdb::server {
class ServerConnection;
}

namespace host {

// A server named by a connection URI (`--db postgresql://...`); the password comes from the
// settings (KORVA_CAMBIO_PASSWORD) or from libpq's own (PGPASSWORD, ~/.pgpass), never from the
// command line.
std::unique_ptr<hostdb::server::ServerConnection> openServer(const std::string& uri);

// open --db FILE|URI [--user NAME] [--language 1|2|3] [--company N] [--modeless] [--script FILE]
//      [--screenshot FILE] [--library PATH] [--server-clock YYYY-MM-DDTHH:MM[:SS]] [--reader-pty]
int cmdOpen(int argc, char** argv);

}  // namespace host
