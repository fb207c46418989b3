// What only the server does: row locks between sessions, its connection text, the demo rows.
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engines.h"
#include "hostdb/schema/catalog.h"

namespace hostdb::server::testing {
namespace {

class Server : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveServer()) GTEST_SKIP() << "no PostgreSQL cluster: run inside scripts/pg-cluster (KORVA_TEST_PG)";
        database_ = std::make_unique<ServerDatabase>();
    }
    std::unique_ptr<ServerDatabase> database_;
};

TEST_F(Server, ARowLockedByAnotherSessionFailsAsTheHostsLockWait) {
    auto a = ServerConnection::open(database_->uri());
    auto b = ServerConnection::open(database_->uri());
    a->prepare("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil')")->step();
    // The thread that waits here is also the one that must later commit a, so a short timeout has
    // to end the wait.
    b->executeNative("SET lock_timeout = '200ms'");
    a->beginTransaction();
    a->prepare("UPDATE KORVA_FIN.BANCO SET NOME = 'A' WHERE CODIGO_BANCO = 1")->step();
    b->beginTransaction();
    const std::string error = errorOf(*b, "UPDATE KORVA_FIN.BANCO SET NOME = 'B' WHERE CODIGO_BANCO = 1");
    EXPECT_EQ(error.substr(0, 9), "ORA-00054") << error;
    // The waiting session goes on: only its statement failed.
    EXPECT_TRUE(b->inTransaction());
    b->rollback();
    a->commit();
    EXPECT_EQ(show(scalar(*b, "SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1")), "A");
    // A row read FOR UPDATE is locked as a save locks it.
    b->beginTransaction();
    // The open transaction keeps this row lock until b commits; outside one it would end with the
    // statement.
    EXPECT_EQ(show(scalar(*b, "SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1 FOR UPDATE")), "A");
    // lock_timeout belongs to one session, so b's earlier setting does nothing for a.
    a->executeNative("SET lock_timeout = '200ms'");
    EXPECT_EQ(errorOf(*a, "UPDATE KORVA_FIN.BANCO SET NOME = 'C' WHERE CODIGO_BANCO = 1").substr(0, 9), "ORA-00054");
    b->commit();
}

TEST_F(Server, TheConnectionTextNeverCarriesThePassword) {
    try {
        ServerConnection::open("postgresql://korva:segredo123@/korva?host=/nowhere");
        ADD_FAILURE() << "a password in the URI was taken";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()).find("segredo123"), std::string::npos);
    }
    try {
        // A host that starts with a slash is a socket directory to libpq, so this fails at
        // connecting, after the password was accepted as a separate argument.
        ServerConnection::open("postgresql://korva@/korva?host=/nowhere", "segredo123");
        ADD_FAILURE() << "connected to nowhere";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("ORA-12541", 0), 0u) << e.what();
        EXPECT_EQ(std::string(e.what()).find("segredo123"), std::string::npos);
    }
    auto c = ServerConnection::open(database_->uri());
    EXPECT_EQ(c->userName(), "KORVA");
    EXPECT_EQ(show(scalar(*c, "SELECT USER FROM DUAL")), "KORVA");
}

// Every row of every host table, as text, sorted: the same on both engines after the demo.
std::vector<std::string> rowsOf(db::Connection& c, const std::string& table) {
    auto st = c.prepare("SELECT * FROM " + table);
    std::vector<std::string> rows;
    while (st->step()) {
        std::string row;
        // The bar keeps column limits visible: ('a', 'bc') gives a|bc| while ('ab', 'c') gives
        // ab|c|.
        for (int i = 0; i < st->columnCount(); ++i) row += show(st->value(i)) + "|";
        rows.push_back(row);
    }
    // Without ORDER BY the engines may return rows in different orders; sorting removes that and
    // still counts duplicates.
    std::sort(rows.begin(), rows.end());
    return rows;
}

TEST_F(Server, TheDemoHoldsTheSameRowsOnBothEngines) {
    auto server = ServerConnection::open(database_->uri());
    loadServerDemo(*server);
    auto lite = HostConnection::open(":memory:", "KORVA");
    createSchema(*lite);
    loadDemoData(*lite);
    std::vector<std::string> tables;
    {
        sqlite3_stmt* st = nullptr;
        // An underscore is a wildcard in LIKE, so both are escaped to match a literal double
        // underscore.
        sqlite3_prepare_v2(lite->handle(), "SELECT name FROM main.sqlite_schema WHERE type = 'table' AND name LIKE 'KORVA%\\_\\_%' ESCAPE '\\'",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string n = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            // Splits at the first double underscore: KORVA_FIN__BANCO has it at 9, which gives
            // KORVA_FIN.BANCO.
            const auto sep = n.find("__");
            tables.push_back(n.substr(0, sep) + "." + n.substr(sep + 2));
        }
        sqlite3_finalize(st);
    }
    // An empty list would let the loop below pass without comparing anything.
    ASSERT_GT(tables.size(), 100u);
    std::size_t rows = 0;
    for (const std::string& t : tables) {
        SCOPED_TRACE(t);
        const auto a = rowsOf(*lite, t);
        const auto b = rowsOf(*server, t);
        EXPECT_EQ(a, b);
        rows += a.size();
    }
    // Two empty tables also compare equal, so the total shows that the demo really loaded rows.
    EXPECT_GT(rows, 1000u);
    // The sequences start after the demo's keys.
    const auto next = scalar(*server, "SELECT KORVA_FIN.SQ_TITULO_PAGAR.NEXTVAL FROM DUAL").toInt64();
    EXPECT_GT(next, scalar(*server, "SELECT MAX(SEQUENCIAL_TITULO_PAGAR) FROM KORVA_FIN.TITULO_PAGAR").toInt64());
}

}  // namespace
}  // namespace hostdb::server::testing
