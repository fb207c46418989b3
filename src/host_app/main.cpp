// korva-host: the stand-in for the ERP host. Each subcommand is one entry of the table below.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "hostdb/host_connection.h"
#include "hostdb/schema.h"
#include "hostdb/server/server_connection.h"
#include "hostdb/server/server_schema.h"
#include "open_command.h"
#include "script_player.h"

namespace {

// Exit status for a wrong command line. A command that throws any other std::exception ends with
// 1, so a calling script can tell bad usage from failed work.
constexpr int kBadArguments = 2;

using host::Args;
using host::upper;
using host::UsageError;

// One cell of the printed table: tabs and line breaks escaped so that the table keeps its shape.
std::string cell(const text::Variant& v) {
    // Raw bytes could break the table or the terminal, so a blob shows only its size: three bytes
    // print as <3 bytes>.
    if (v.type() == text::Variant::Type::Blob) return "<" + std::to_string(v.get<text::Blob>().size()) + " bytes>";
    const std::string s = host::valueText(v);
    std::string out;
    for (char c : s) {
        if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

using host::openServer;

int cmdInit(int argc, char** argv) {
    Args a(argc, argv, {"--db"}, {"--demo"});
    std::string file = a.option("--db");
    if (file.empty() || !a.plain.empty()) throw UsageError{};
    // Tested before anything touches the file system, because a server URI is not a path and the
    // existence check below would mean nothing for it.
    if (hostdb::server::isServerUri(file)) {
        auto c = openServer(file);
        hostdb::server::createServerSchema(*c);
        if (a.flag("--demo")) hostdb::server::loadServerDemo(*c);
        return 0;
    }
    // Stops init from putting a schema, or the demo rows, into a database that is already there.
    if (std::filesystem::exists(file)) throw std::runtime_error("the file " + file + " already exists");
    auto c = hostdb::HostConnection::open(file, "KORVA");
    // The schema has to come first: the demo data goes into the tables it creates.
    hostdb::createSchema(*c);
    if (a.flag("--demo")) hostdb::loadDemoData(*c);
    return 0;
}

// Runs one statement and prints what it gives: the rows affected, or a tab-separated table.
void runStatement(db::Connection& c, const std::string& sql) {
    auto st = c.prepare(sql);
    int n = st->columnCount();
    // No columns means no result set. The single step is what executes the statement, so the count
    // is read only after it.
    if (n == 0) {
        st->step();
        std::cout << st->rowsAffected() << "\n";
        return;
    }
    // Names come from the prepared statement, before the first step, so a query that finds nothing
    // still prints its header line.
    for (int i = 0; i < n; ++i) std::cout << (i ? "\t" : "") << st->column(i).name;
    std::cout << "\n";
    while (st->step()) {
        for (int i = 0; i < n; ++i) std::cout << (i ? "\t" : "") << cell(st->value(i));
        std::cout << "\n";
    }
}

int cmdSql(int argc, char** argv) {
    Args a(argc, argv, {"--db", "--user", "--file"}, {});
    std::string file = a.option("--db");
    const std::string statements = a.option("--file");
    // At least one source of statements is needed, and at most one statement may stand on the
    // command line; an SQL text left unquoted splits into several words and is refused here.
    if (file.empty() || a.plain.size() > 1 || (a.plain.empty() && statements.empty())) throw UsageError{};
    std::string user = a.option("--user");
    std::unique_ptr<db::Connection> c;
    if (hostdb::server::isServerUri(file)) {
        // On the server the user is the login user of the URI.
        if (!user.empty()) throw std::runtime_error("--user names the stand-in's session user; a server's is in the URI");
        c = openServer(file);
    } else {
        // init relies on the same open call to make a new file, so a mistyped path is stopped here
        // first.
        if (!std::filesystem::exists(file)) throw std::runtime_error("the database file " + file + " does not exist");
        c = hostdb::HostConnection::open(file, upper(user.empty() ? std::string("KORVA") : user));
    }
    // A file of statements, one a line (blank lines and lines starting with # skipped), each run on
    // this one connection before the statement given, if any: a database's setup without a process
    // a statement.
    if (!statements.empty()) {
        std::ifstream in(statements);
        if (!in) throw std::runtime_error("cannot read " + statements);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            // Must precede the empty test: in a file with CRLF endings a blank line arrives as a
            // lone carriage return.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            try {
                runStatement(*c, line);
            } catch (const std::exception& e) {
                // The first failure ends the run; neither the later lines nor the command-line
                // statement are executed.
                throw std::runtime_error(statements + ":" + std::to_string(number) + ": " + e.what());
            }
        }
    }
    if (!a.plain.empty()) runStatement(*c, a.plain[0]);
    return 0;
}

// Declared ahead because the table points to it while its body loops over the table.
int cmdHelp(int, char**);

struct Command {
    const char* name;
    const char* usage;
    int (*run)(int, char**);
};

// Dispatch, the help list and the usage messages all read this table, so a new subcommand needs
// only its entry here.
const Command kCommands[] = {
    {"init", "init --db FILE [--demo]", cmdInit},
    {"sql", "sql --db FILE [--user NAME] [--file STATEMENTS] [\"STATEMENT\"]", cmdSql},
    {"open",
     "open --db FILE [--user NAME] [--language 1|2|3] [--company N] [--modeless] [--script FILE] "
     "[--screenshot FILE] [--library PATH] [--server-clock YYYY-MM-DDTHH:MM[:SS]] [--reader-pty]",
     host::cmdOpen},
    {"help", "help", cmdHelp},
};

int cmdHelp(int, char**) {
    std::cout << "usage: korva-host COMMAND [OPTIONS]\ncommands:\n";
    for (const auto& c : kCommands) std::cout << "  " << c.usage << "\n";
    return 0;
}

// Goes to stderr, unlike help, so redirected output stays free of it. Null means no command was
// recognised.
void usage(const Command* c) {
    if (c) std::cerr << "usage: korva-host " << c->usage << "\n";
    else std::cerr << "usage: korva-host COMMAND [OPTIONS] (korva-host help lists the commands)\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage(nullptr);
        return kBadArguments;
    }
    const Command* cmd = nullptr;
    for (const auto& c : kCommands)
        if (std::strcmp(c.name, argv[1]) == 0) cmd = &c;
    if (!cmd) {
        usage(nullptr);
        return kBadArguments;
    }
    try {
        // Drops the program and command names: for "korva-host sql --db x" the command gets argc 2
        // and argv[0] is "--db".
        return cmd->run(argc - 2, argv + 2);
    } catch (const UsageError&) {
        usage(cmd);
        return kBadArguments;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
