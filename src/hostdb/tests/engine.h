#pragma once
// The engine a test program runs on, from one factory. ctest runs each program of the host
// database and of the dataset layer twice (korva_tests_on_both_engines in cmake/korva.cmake): on
// the stand-in, and with KORVA_TEST_ENGINE=server on a database of its own in the test cluster
// (scripts/pg-cluster), every test skipped with a message when there is no cluster. Tests of the
// stand-in's own mechanics (its SQLite text, its file, its decimal emulation) sit in suites named
// StandIn*, which the server's run leaves out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostdb/day_numbers.h"
#include "hostdb/host_connection.h"
#include "hostdb/schema.h"
#include "hostdb/schema/catalog.h"
#include "hostdb/server/dialect.h"
#include "hostdb/server/server_connection.h"
#include "hostdb/server/server_schema.h"
#include "hostdb/server/tests/engines.h"
#include "hostdb/tests/test_helpers.h"

namespace hostdb::testing {

inline bool onServer() {
    const char* e = std::getenv("KORVA_TEST_ENGINE");
    return e && std::string(e) == "server";
}

class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (onServer() && !server::testing::haveServer())
            GTEST_SKIP() << "no PostgreSQL cluster (KORVA_TEST_PG is not set): the server's run of this test needs "
                            "one, as scripts/test gives it (scripts/pg-cluster DIR ctest ...)";
    }
};
inline ::testing::Environment* const engineEnvironment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// The server's template without the host's tables: the dialect's functions and the host's
// schemas, for tests that make their own tables.
inline void buildBareServerDatabase(server::ServerConnection& c) {
    c.executeNative(server::dialectScript());
    for (const schema::SchemaDdl* s : schema::all())
        c.executeNative("CREATE SCHEMA IF NOT EXISTS " + std::string(s->owner));
}

// What the server's dialect does not yet give as the host does: the server's run leaves that case
// of a table out.
using CaseList = std::vector<std::string_view>;
inline bool serverGap(const CaseList& cases, std::string_view text) {
    return onServer() && std::find(cases.begin(), cases.end(), text) != cases.end();
}
// The same for cases that are the stand-in's own (SQLite's functions, dates as day numbers).
inline bool standInOnly(const CaseList& cases, std::string_view text) { return serverGap(cases, text); }

// One test's database on the program's engine: on the stand-in a private file (or memory when
// one connection is all the test opens), on the server a database of its own, dropped after.
class TestDatabase {
public:
    enum class Tables { Own, Host };  // the test's own tables, or the host's schema

    explicit TestDatabase(Tables tables = Tables::Own, bool shared = false) : tables_(tables) {
        if (onServer()) {
            if (tables == Tables::Host) server_ = std::make_unique<server::testing::ServerDatabase>();
            else
                server_ = std::make_unique<server::testing::ServerDatabase>("korva_template_bare",
                                                                            buildBareServerDatabase);
            return;
        }
        if (!shared) return;
        static int seq = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("korva-test-" + std::to_string(::getpid()) + "-" + std::to_string(++seq));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~TestDatabase() {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool server() const { return server_ != nullptr; }

    // A session of `user`; the stand-in's first session of a memory database builds the schema.
    std::unique_ptr<db::Connection> open(const std::string& user = "KORVA") {
        if (server_) {
            static bool logins = false;  // the tests' users, as logins of the cluster
            if (!logins && user != "KORVA")
                for (const char* u : {"ana", "beto"})
                    server::testing::adminCommand(
                        std::string("DO $$ BEGIN CREATE ROLE ") + u +
                        " LOGIN SUPERUSER; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$");
            logins = logins || user != "KORVA";
            return server::ServerConnection::open(server_->uri(), {}, lowerAscii(user));
        }
        auto c = HostConnection::open(dir_.empty() ? ":memory:" : (dir_ / "host.db").string(), user);
        if (tables_ == Tables::Host && (dir_.empty() || !built_)) createSchema(*c);
        built_ = true;
        return c;
    }

private:
    static std::string lowerAscii(std::string s) {
        for (char& ch : s)
            if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
        return s;
    }

    Tables tables_;
    std::filesystem::path dir_;
    std::unique_ptr<server::testing::ServerDatabase> server_;
    bool built_ = false;
};

// A session that keeps its test's database: what a test of one session opens.
class TestConnection : public db::Connection {
public:
    TestConnection(std::unique_ptr<TestDatabase> database, std::unique_ptr<db::Connection> conn)
        : database_(std::move(database)), conn_(std::move(conn)) {}
    ~TestConnection() override {
        conn_.reset();
        database_.reset();
    }
    db::Connection& inner() { return *conn_; }

    std::unique_ptr<db::Statement> prepare(const std::string& sql) override { return conn_->prepare(sql); }
    std::unique_ptr<db::Statement> prepareReadOnly(const std::string& sql, const db::ReadScope& scope) override {
        return conn_->prepareReadOnly(sql, scope);
    }
    db::ReadScope readScopeOf(const std::string& sql) override { return conn_->readScopeOf(sql); }
    std::optional<std::vector<db::ColumnOrigin>> columnOrigins(const std::string& sql) override {
        return conn_->columnOrigins(sql);
    }
    void beginTransaction() override { conn_->beginTransaction(); }
    bool locksRows() const override { return conn_->locksRows(); }
    void commit() override { conn_->commit(); }
    void rollback() override { conn_->rollback(); }
    bool inTransaction() const override { return conn_->inTransaction(); }
    std::string userName() const override { return conn_->userName(); }

private:
    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<db::Connection> conn_;
};

inline db::Connection& unwrapped(db::Connection& c) {
    auto* t = dynamic_cast<TestConnection*>(&c);
    return t ? t->inner() : c;
}
inline HostConnection* standIn(db::Connection& c) { return dynamic_cast<HostConnection*>(&unwrapped(c)); }
inline server::ServerConnection* serverOf(db::Connection& c) {
    return dynamic_cast<server::ServerConnection*>(&unwrapped(c));
}

// One session on a database of its own, on the program's engine.
inline std::unique_ptr<TestConnection> openTest(const std::string& user = "KORVA",
                                                TestDatabase::Tables tables = TestDatabase::Tables::Own) {
    auto database = std::make_unique<TestDatabase>(tables);
    auto conn = database->open(user);
    return std::make_unique<TestConnection>(std::move(database), std::move(conn));
}

// Tables (and indexes) written as the schema's sources write them, in the stand-in's DDL; the
// server takes them in its own dialect (server_schema.h), with its schemas for SCHEMA__NAME.
// `serverOnly` is run as it stands on the server after them (its triggers, in PL/pgSQL).
inline void createTables(db::Connection& c, const std::string& standInDdl, const std::string& serverOnly = {}) {
    if (auto* lite = standIn(c)) {
        lite->executeNative(standInDdl);
        return;
    }
    auto* pg = serverOf(c);
    // A table named without schema goes where the host's user keeps its own, not among the
    // dialect's functions (first on the session's path).
    pg->executeNative("SET search_path = public, korva_sql, pg_catalog");
    for (const std::string& sql : server::serverDdl(standInDdl)) pg->executeNative(sql);
    if (!serverOnly.empty()) pg->executeNative(serverOnly);
    pg->executeNative("SET search_path = korva_sql, pg_catalog, public");
    // The session's own tables among them are the session's temporary copies, as at a login.
    pg->openSessionTables();
}

// A script in each engine's own dialect: what the host keeps in triggers of its own, which the
// stand-in writes in SQLite and the server in PL/pgSQL.
inline void native(db::Connection& c, const std::string& standInScript, const std::string& serverScript) {
    if (auto* lite = standIn(c)) lite->executeNative(standInScript);
    else serverOf(c)->executeNative(serverScript);
}

// Statements of the host's dialect, run one after the other.
inline void run(db::Connection& c, std::initializer_list<std::string> statements) {
    for (const std::string& sql : statements) c.prepare(sql)->step();
}

// Rows into a table named as the statements name it, each value bound in the order of the
// table's columns (a date as text::DateTime).
inline void insertRows(db::Connection& c, const std::string& table,
                       std::initializer_list<std::vector<text::Variant>> rows) {
    std::unique_ptr<db::Statement> st;
    std::size_t width = 0;
    for (const auto& row : rows) {
        if (!st || row.size() != width) {
            width = row.size();
            std::string marks;
            for (std::size_t k = 0; k < width; ++k) marks += (k ? ", :P" : ":P") + std::to_string(k);
            st = c.prepare("INSERT INTO " + table + " VALUES (" + marks + ")");
        }
        st->reset();
        for (std::size_t k = 0; k < width; ++k) st->bind("P" + std::to_string(k), row[k]);
        st->step();
    }
}

// A fixed SYSDATE for the session, as a day number, or the real clock for nothing.
inline void setClock(db::Connection& c, std::optional<double> days) {
    if (auto* lite = standIn(c)) lite->session().clockDays = days;
    else serverOf(c)->setClock(days);
}

// The engine's text for a statement, for the messages of a failed case.
inline std::string rewritten(db::Connection& c, const std::string& sql) {
    try {
        if (auto* lite = standIn(c)) return lite->rewrite(sql);
        return serverOf(c)->rewrite(sql);
    } catch (const std::exception& e) {
        return std::string("(not rewritten: ") + e.what() + ")";
    }
}

// A session of ANA on a database of its own with the clock at 15/03/2024 14:30:45.
inline std::unique_ptr<TestConnection> openMemory(const std::string& user = "ANA") {
    auto c = openTest(user);
    setClock(*c, toDayNumber({2024, 3, 15, 14, 30, 45}));
    return c;
}

}  // namespace hostdb::testing
