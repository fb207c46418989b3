#pragma once
// Both engines of the host database for one test: the stand-in (SQLite in memory) and a private
// database of the test cluster (KORVA_TEST_PG, set by scripts/pg-cluster), each with the host's
// schema. The server's database is a copy of a template built once per cluster.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostdb/day_numbers.h"
#include "hostdb/host_connection.h"
#include "hostdb/schema.h"
#include "hostdb/server/server_connection.h"
#include "hostdb/server/server_schema.h"
#include "hostdb/tests/test_helpers.h"

namespace hostdb::server::testing {

// The cluster's connection text with another database.
inline std::string uriOf(const std::string& database) {
    const char* base = std::getenv("KORVA_TEST_PG");
    std::string host, user;
    char* err = nullptr;
    PQconninfoOption* options = PQconninfoParse(base ? base : "", &err);
    PQfreemem(err);
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (!o->val) continue;
        if (std::string(o->keyword) == "host") host = o->val;
        if (std::string(o->keyword) == "user") user = o->val;
    }
    PQconninfoFree(options);
    return "postgresql:///" + database + "?host=" + host + (user.empty() ? "" : "&user=" + user);
}

inline bool haveServer() { return std::getenv("KORVA_TEST_PG") && *std::getenv("KORVA_TEST_PG"); }

inline void adminCommand(const std::string& sql) {
    auto admin = ServerConnection::open(std::getenv("KORVA_TEST_PG"));
    admin->executeNative(sql);
}

// A database of its own for this test process, dropped with it: a copy of a template that the
// first process of the cluster builds (the host's schema unless told otherwise).
class ServerDatabase {
public:
    explicit ServerDatabase(const std::string& templ = "korva_template",
                            const std::function<void(ServerConnection&)>& build = createServerSchema)
        : name_("korva_t" + std::to_string(::getpid()) + "_" + std::to_string(++count())) {
        auto admin = ServerConnection::open(std::getenv("KORVA_TEST_PG"));
        // One process builds the template; the others wait for it, as long as the building takes
        // (the demo's template takes longer than a session's wait for a lock).
        admin->executeNative("SET lock_timeout = 0; SELECT pg_advisory_lock(4242)");
        auto unlock = [&] { admin->executeNative("SELECT pg_advisory_unlock(4242)"); };
        try {
            auto exists = admin->prepare("SELECT COUNT(*) FROM pg_database WHERE datname = '" + templ + "'");
            exists->step();
            if (exists->value(0).toInt64() == 0) {
                exists.reset();
                admin->executeNative("DROP DATABASE IF EXISTS " + templ + "_building");
                admin->executeNative("CREATE DATABASE " + templ + "_building");
                {
                    auto t = ServerConnection::open(uriOf(templ + "_building"));
                    build(*t);
                }
                admin->executeNative("ALTER DATABASE " + templ + "_building RENAME TO " + templ);
            }
            exists.reset();
            admin->executeNative("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
            admin->executeNative("CREATE DATABASE " + name_ + " TEMPLATE " + templ);
        } catch (...) {
            unlock();
            throw;
        }
        unlock();
    }
    ~ServerDatabase() {
        try {
            adminCommand("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        } catch (...) {
        }
    }
    std::string uri() const { return uriOf(name_); }

private:
    static int& count() {
        static int n = 0;
        return n;
    }
    std::string name_;
};

struct Engine {
    std::string name;
    db::Connection* conn;
    std::function<void(double)> setClock;  // a fixed SYSDATE, as a day number
    std::function<void(const std::string&)> native;  // a statement in the engine's own dialect
};

// The two engines with the host's schema; the server's is skipped (and said so) without a cluster.
class BothEngines : public ::testing::Test {
protected:
    void SetUp() override {
        lite_ = HostConnection::open(":memory:", "KORVA");
        createSchema(*lite_);
        HostConnection* lite = lite_.get();
        engines_.push_back({"stand-in", lite_.get(), [lite](double d) { lite->session().clockDays = d; },
                            [lite](const std::string& s) { lite->executeNative(s); }});
        if (!haveServer()) {
            GTEST_SKIP() << "no PostgreSQL cluster: run inside scripts/pg-cluster (KORVA_TEST_PG)";
        }
        database_ = std::make_unique<ServerDatabase>();
        server_ = ServerConnection::open(database_->uri());
        ServerConnection* server = server_.get();
        engines_.push_back({"server", server_.get(), [server](double d) { server->setClock(d); },
                            [server](const std::string& s) { server->executeNative(s); }});
    }
    void TearDown() override {
        server_.reset();
        database_.reset();
    }

    // Runs f once per engine, each in its own trace.
    void onBoth(const std::function<void(Engine&)>& f) {
        for (Engine& e : engines_) {
            SCOPED_TRACE(e.name);
            f(e);
        }
    }

    std::unique_ptr<HostConnection> lite_;
    std::unique_ptr<ServerDatabase> database_;
    std::unique_ptr<ServerConnection> server_;
    std::vector<Engine> engines_;
};

using hostdb::testing::scalar;
using hostdb::testing::show;

// The error text of a statement that fails, or "" when it runs.
inline std::string errorOf(db::Connection& c, const std::string& sql) {
    try {
        auto st = c.prepare(sql);
        while (st->step()) {
        }
    } catch (const db::DatabaseError& e) {
        return e.what();
    }
    return "";
}

}  // namespace hostdb::server::testing
