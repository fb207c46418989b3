#pragma once
// A host database for tests: the whole schema in memory (or in a file), optionally the demo data,
// with small helpers to write rows, read one value back and set the session's user, company and
// clock.
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "hostdb/host_connection.h"
#include "platform/text/variant.h"

namespace testsupport {

struct HostOptions {
    bool demo = false;              // load the demo data as well
    std::string user = "KORVA";     // the database user of the session
    std::string path = ":memory:";  // a file path shares the database with other connections
};

class HostDatabase {
public:
    HostDatabase() : HostDatabase(HostOptions{}) {}
    explicit HostDatabase(const HostOptions& options);

    hostdb::HostConnection& connection() { return *conn_; }
    hostdb::Session& session() { return conn_->session(); }

    // INSERT INTO table (columns) VALUES (bound values). The table may be written as the statements
    // write it ("KORVA_FIN.CONTRATO_CAMBIO") or as stored ("KORVA_FIN__CONTRATO_CAMBIO").
    using Column = std::pair<std::string, text::Variant>;
    void insert(const std::string& table, std::initializer_list<Column> columns);

    // The first column of the first row of the statement (null when there is no row).
    text::Variant value(const std::string& sql, std::initializer_list<text::Variant> binds = {});
    // Runs a script of statements in SQLite's own dialect.
    void exec(const std::string& script) { conn_->executeNative(script); }

    void setUser(std::string user) { session().user = std::move(user); }
    void setCompany(std::int64_t company) { session().company = company; }
    void setClock(text::DateTime now) { session().clockDays = now.days; }

    // Another session on the same database file (the options' path must be a file).
    std::unique_ptr<hostdb::HostConnection> openSession(const std::string& user) const;

private:
    std::string path_;
    std::unique_ptr<hostdb::HostConnection> conn_;
};

// A calendar date (and time) as the database stores it.
text::DateTime date(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0);

}  // namespace testsupport
