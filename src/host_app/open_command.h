#pragma once
// korva-host open: the host's side of a session with the library.

namespace host {

// open --db FILE [--user NAME] [--language 1|2|3] [--company N] [--modeless] [--script FILE]
//      [--screenshot FILE] [--library PATH] [--server-clock YYYY-MM-DDTHH:MM[:SS]] [--reader-pty]
int cmdOpen(int argc, char** argv);

}  // namespace host
