#pragma once
// The host's schema (and the demo rows) on the test program's engine (engine.h): on the stand-in
// a database in memory or in a file, on the server a database of its own copied from a template
// that the cluster's first test builds from the same DDL sources and the same demo load as
// `korva-host init --demo`. Statements are the host's: tables and routines named SCHEMA.NAME.
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hostdb/day_numbers.h"
#include "hostdb/schema.h"
#include "hostdb/tests/engine.h"
#include "platform/text/variant.h"

namespace hostdb::testing {

// The clock the demo is loaded at unless a test says otherwise (Monday 16/03/2026 10:15): one
// server template serves every test of it.
inline const double kDemoClock = toDayNumber({2026, 3, 16, 10, 15, 0});

struct HostOptions {
    bool demo = false;              // the demo rows as well
    std::string user = "KORVA";     // the session's user
    bool shared = false;            // other sessions open the same database (openSession)
    double demoClock = kDemoClock;  // the clock the demo is loaded at (its "today")
};

class HostDatabase {
public:
    HostDatabase() : HostDatabase(HostOptions{}) {}
    explicit HostDatabase(const HostOptions& options) : options_(options) {
        if (onServer()) {
            const std::string name = templateName();
            if (!options.demo) server_ = std::make_unique<server::testing::ServerDatabase>();
            else
                server_ = std::make_unique<server::testing::ServerDatabase>(
                    name, [clock = options.demoClock](server::ServerConnection& c) {
                        server::createServerSchema(c);
                        server::loadServerDemo(c, clock);
                    });
            conn_ = openSession(options.user);
            return;
        }
        if (options.shared) {
            static int seq = 0;
            dir_ = std::filesystem::temp_directory_path() /
                   ("korva-host-" + std::to_string(::getpid()) + "-" + std::to_string(++seq));
            std::filesystem::remove_all(dir_);
            std::filesystem::create_directories(dir_);
        }
        auto lite = HostConnection::open(dir_.empty() ? ":memory:" : (dir_ / "host.db").string(), options.user);
        createSchema(*lite);
        if (options.demo) {
            lite->session().clockDays = options.demoClock;
            loadDemoData(*lite);
            lite->session().clockDays.reset();
        }
        conn_ = std::move(lite);
    }
    ~HostDatabase() {
        conn_.reset();
        server_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    HostDatabase(const HostDatabase&) = delete;
    HostDatabase& operator=(const HostDatabase&) = delete;

    db::Connection& connection() { return *conn_; }
    bool server() const { return server_ != nullptr; }

    // The first column of the first row of the statement (null when there is no row).
    text::Variant value(const std::string& sql, std::initializer_list<text::Variant> binds = {}) {
        auto st = conn_->prepare(sql);
        int i = 0;
        for (const auto& b : binds) st->bind(i++, b);
        return st->step() ? st->value(0) : text::Variant();
    }
    // Statements of the host's dialect separated by ';' (no blocks), one after the other.
    void exec(const std::string& script) { execOn(*conn_, script); }
    static void execOn(db::Connection& c, const std::string& script) {
        std::string statement;
        bool quoted = false;
        for (char ch : script + ";") {
            if (ch == '\'') quoted = !quoted;
            if (ch != ';' || quoted) {
                statement += ch;
                continue;
            }
            if (statement.find_first_not_of(" \t\r\n") != std::string::npos) c.prepare(statement)->step();
            statement.clear();
        }
    }

    // INSERT INTO table (columns) VALUES (bound values); the table as the statements name it.
    using Column = std::pair<std::string, text::Variant>;
    void insert(const std::string& table, std::initializer_list<Column> columns) { insertInto(*conn_, table, columns); }
    static void insertInto(db::Connection& c, const std::string& table, std::initializer_list<Column> columns) {
        std::string names, marks;
        for (const auto& column : columns) {
            names += (names.empty() ? "" : ", ") + column.first;
            marks += (marks.empty() ? ":" : ", :") + column.first;
        }
        auto st = c.prepare("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")");
        for (const auto& [name, value] : columns) st->bind(name, value);
        st->step();
    }

    // The session's user: on the server the login of that name (the server's USER).
    void setUser(const std::string& user) {
        if (auto* lite = standIn(*conn_)) {
            lite->session().user = user;
            return;
        }
        ensureLogin(user);
        serverOf(*conn_)->executeNative("SET SESSION AUTHORIZATION " + login(user));
    }
    void setCompany(std::int64_t company) {
        auto st = conn_->prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:EMPRESA); END;");
        st->bind("EMPRESA", company);
        st->step();
    }
    void setClock(text::DateTime now) { testing::setClock(*conn_, now.days); }

    // Another session of `user` on the same database (the options' `shared` on the stand-in).
    std::unique_ptr<db::Connection> openSession(const std::string& user) {
        if (server_) {
            ensureLogin(user);
            return server::ServerConnection::open(server_->uri(), {}, login(user));
        }
        if (dir_.empty()) throw std::logic_error("an in-memory database has one session only");
        return HostConnection::open((dir_ / "host.db").string(), user);
    }

private:
    // Logins are the user's name in lower case, without the blanks a typed name may carry.
    static std::string login(const std::string& user) {
        std::string r;
        for (char ch : user)
            if (ch != ' ') r += (ch >= 'A' && ch <= 'Z') ? char(ch - 'A' + 'a') : ch;
        return r;
    }
    static void ensureLogin(const std::string& user) {
        const std::string name = login(user);
        if (name == "korva") return;
        server::testing::adminCommand("DO $$ BEGIN CREATE ROLE " + name +
                                      " LOGIN SUPERUSER; EXCEPTION WHEN duplicate_object OR unique_violation THEN "
                                      "NULL; END $$");
    }
    // One template per demo clock, to the second.
    std::string templateName() const {
        if (!options_.demo) return "korva_template";
        return "korva_template_demo_" + std::to_string(std::llround(options_.demoClock * 86400.0));
    }

    HostOptions options_;
    std::filesystem::path dir_;
    std::unique_ptr<server::testing::ServerDatabase> server_;
    std::unique_ptr<db::Connection> conn_;
};

// A date (and time) as the host's statements write one.
inline std::string dateSql(double days) { return "TO_DATE('" + formatDayNumber(days) + "', 'DD/MM/YYYY HH24:MI:SS')"; }

// A calendar date (and time) as the database stores it.
inline text::DateTime date(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0) {
    return {toDayNumber({year, int(month), int(day), hour, minute, second})};
}

}  // namespace hostdb::testing
