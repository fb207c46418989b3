// Clerks at once on one server database: keys from sequences, a session the server ends, the
// server's clock.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engines.h"
#include "platform/text/format.h"

namespace hostdb::server::testing {
namespace {

class Clerks : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveServer()) GTEST_SKIP() << "no PostgreSQL cluster: run inside scripts/pg-cluster (KORVA_TEST_PG)";
        database_ = std::make_unique<ServerDatabase>();
    }
    // Ends the session from the server, as an administrator or a restart would.
    static void endSession(ServerConnection& c) {
        auto admin = ServerConnection::open(std::getenv("KORVA_TEST_PG"));
        const std::string pid = std::to_string(PQbackendPID(c.handle()));
        admin->executeNative("SELECT pg_terminate_backend(" + pid + ", 5000)");
    }
    std::unique_ptr<ServerDatabase> database_;
};

TEST_F(Clerks, ClerksTakingKeysAtOnceNeverShareOneAndARollbackGivesNoneBack) {
    constexpr int kClerks = 4, kKeys = 50;
    std::vector<std::vector<std::int64_t>> keys(kClerks);
    std::vector<std::thread> clerks;
    for (int k = 0; k < kClerks; ++k)
        clerks.emplace_back([&, k] {
            auto c = ServerConnection::open(database_->uri());
            // Each key inside a transaction of its own; every other one rolled back.
            for (int i = 0; i < kKeys; ++i) {
                c->beginTransaction();
                keys[k].push_back(scalar(*c, "SELECT KORVA_FIN.SQ_TITULO_PAGAR.NEXTVAL FROM DUAL").toInt64());
                if (i % 2) c->rollback();
                else c->commit();
            }
        });
    for (auto& t : clerks) t.join();
    std::set<std::int64_t> all;
    for (const auto& k : keys) {
        EXPECT_TRUE(std::is_sorted(k.begin(), k.end()));
        all.insert(k.begin(), k.end());
    }
    EXPECT_EQ(all.size(), std::size_t(kClerks * kKeys));
    auto c = ServerConnection::open(database_->uri());
    EXPECT_GT(scalar(*c, "SELECT KORVA_FIN.SQ_TITULO_PAGAR.NEXTVAL FROM DUAL").toInt64(), *all.rbegin());
}

TEST_F(Clerks, ASessionTheServerEndsFailsItsStatementAndTheNextOneLogsInAgain) {
    auto c = ServerConnection::open(database_->uri());
    int relogins = 0;
    c->setOnReconnect([&](ServerConnection& s) {
        ++relogins;
        s.prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(3); END;")->step();
    });
    c->setClock(text::encodeDate(2021, 6, 1).days + 0.5);
    c->prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(3); END;")->step();
    c->prepare("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 10)")->step();
    // A statement prepared before the loss, used after it.
    auto kept = c->prepare("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL");

    endSession(*c);
    const std::string lost = errorOf(*c, "SELECT 1 FROM DUAL");
    EXPECT_EQ(lost.rfind("ORA-03113: end-of-file on communication channel (", 0), 0u) << lost;
    // An idle session learns it only as libpq does, at the closed socket.
    EXPECT_NE(lost.find("server closed the connection unexpectedly)"), std::string::npos) << lost;
    EXPECT_FALSE(c->inTransaction());

    // The next statement logs in again: a new session with the old one's settings, its own tables
    // empty (the server dropped them with the session), and what the owner set up done again.
    EXPECT_EQ(show(scalar(*c, "SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI') FROM DUAL")), "01/06/2021 12:00");
    EXPECT_EQ(relogins, 1);
    EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM KORVA.CLAUSULA_IN").toInt64(), 0);
    ASSERT_TRUE(kept->step());
    EXPECT_EQ(kept->value(0).toInt64(), 3);
    EXPECT_EQ(show(scalar(*c, "SELECT NVL(NULL, 'nvl') FROM DUAL")), "nvl");  // the dialect's path
}

TEST_F(Clerks, AConnectionLostInsideATransactionRunsNothingMoreUntilItIsRolledBack) {
    auto c = ServerConnection::open(database_->uri());
    auto other = ServerConnection::open(database_->uri());
    c->beginTransaction();
    c->prepare("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (7, 'Escrito antes da perda')")->step();
    endSession(*c);
    const std::string lost = errorOf(*c, "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (8, 'Depois')");
    EXPECT_EQ(lost.rfind("ORA-03113", 0), 0u) << lost;
    // Still a transaction to its owner: nothing runs on a new session as if it were part of it.
    EXPECT_TRUE(c->inTransaction());
    EXPECT_EQ(errorOf(*c, "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (9, 'Sem transação')").rfind(
                  "ORA-03113", 0),
              0u);
    EXPECT_THROW(c->commit(), db::DatabaseError);
    EXPECT_TRUE(c->inTransaction());
    c->rollback();
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(scalar(*c, "SELECT COUNT(*) FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO IN (7, 8, 9)").toInt64(), 0);
    c->beginTransaction();
    c->prepare("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (7, 'Escrito depois')")->step();
    c->commit();
    EXPECT_EQ(show(scalar(*other, "SELECT NOME FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 7")), "Escrito depois");
}

TEST_F(Clerks, SysdateIsTheServersClockNotTheClerksMachine) {
    auto c = ServerConnection::open(database_->uri());
    // The clerk's machine is years off; SYSDATE reads the server's clock.
    text::setClock([] { return text::encodeDate(2001, 1, 1); });
    const double server = scalar(*c, "SELECT SYSDATE FROM DUAL").toDateTime().days;
    text::setClock({});
    EXPECT_GT(server, text::encodeDate(2020, 1, 1).days);
    // A fixed clock for tests stands in for the server's, and goes back to it when cleared.
    c->setClock(text::encodeDate(2020, 1, 1).days + 0.5);
    EXPECT_EQ(show(scalar(*c, "SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY HH24:MI:SS') FROM DUAL")), "01/01/2020 12:00:00");
    c->setClock(std::nullopt);
    EXPECT_GT(scalar(*c, "SELECT SYSDATE FROM DUAL").toDateTime().days, text::encodeDate(2020, 1, 2).days);
}

}  // namespace
}  // namespace hostdb::server::testing
