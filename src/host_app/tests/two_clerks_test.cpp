// Two clerks on one server database, each with a korva-host of their own: a save that meets the
// other clerk's open transaction waits a bounded time and fails with the host's lock message, and
// a save whose session the server ends fails, keeps the clerk's values and works the next time.
// The server's only: the stand-in's lock wait is two_users_test.cpp's.
#include "two_users.h"

namespace {

using namespace two_users;
using Clock = std::chrono::steady_clock;

class TwoClerks : public TwoUsers {
protected:
    void SetUp() override {
        if (!onServer()) GTEST_SKIP() << "the server's only: run with KORVA_TEST_ENGINE=server";
        TwoUsers::SetUp();
    }
    // The other clerk's open transaction holds contract 9103's row, as a save of theirs would.
    std::unique_ptr<db::Connection> lockContract() {
        auto other = session("beatriz");
        other->beginTransaction();
        other->prepare("SELECT 1 FROM KORVA_FIN.CONTRATO_CAMBIO WHERE ID_CONTRATO_CAMBIO = 9103 FOR UPDATE")->step();
        return other;
    }
    void touch(const std::string& file) { std::ofstream(dir / file).close(); }
};

TEST_F(TwoClerks, ASaveMeetingAnotherClerksOpenTransactionGivesUpAfterTheWaitWithTheLockMessage) {
    const pid_t a = play("two_clerks_lock_wait.txt", "korva");
    if (!appears("a_editing", 60s)) {
        abandon(a);
        FAIL() << "A never got to edit: " << slurp(dir / "two_clerks_lock_wait.err");
    }
    auto other = lockContract();
    const auto taken = Clock::now();
    touch("lock_taken");
    if (!appears("a_refused", 60s)) {
        abandon(a);
        FAIL() << "A's save never gave up: " << slurp(dir / "two_clerks_lock_wait.err");
    }
    // The session's wait for a lock (5 s), not a hang and not at once.
    const auto waited = Clock::now() - taken;
    EXPECT_GE(waited, 4500ms);
    EXPECT_LT(waited, 30s);
    other->rollback();
    touch("lock_gone");
    EXPECT_EQ(exitCode(a), 0) << slurp(dir / "two_clerks_lock_wait.err");
}

TEST_F(TwoClerks, ASaveWhoseSessionTheServerEndsFailsKeepsTheValuesAndTheNextSaveWrites) {
    const pid_t a = play("two_clerks_lost.txt", "korva");
    if (!appears("a_editing", 60s)) {
        abandon(a);
        FAIL() << "A never got to edit: " << slurp(dir / "two_clerks_lost.err");
    }
    auto other = lockContract();
    touch("lock_taken");
    // A's save is under way: its session waits for the row. The server ends that session.
    auto admin = hostdb::server::ServerConnection::open(dbOf("korva"));
    const std::string waiting =
        "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND usename = 'korva' "
        "AND wait_event_type = 'Lock'";
    const auto until = Clock::now() + 30s;
    for (;;) {
        auto st = admin->prepare(waiting);
        st->step();
        if (st->value(0).toInt64() == 1) break;
        if (Clock::now() > until) {
            abandon(a);
            FAIL() << "A's save never waited for the row: " << slurp(dir / "two_clerks_lost.err");
        }
        std::this_thread::sleep_for(20ms);
    }
    admin->executeNative(
        "SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = current_database() "
        "AND usename = 'korva' AND wait_event_type = 'Lock'");
    if (!appears("a_lost", 60s)) {
        abandon(a);
        FAIL() << "A never saw its save fail: " << slurp(dir / "two_clerks_lost.err");
    }
    other->rollback();
    touch("lock_gone");
    EXPECT_EQ(exitCode(a), 0) << slurp(dir / "two_clerks_lost.err");
}

}  // namespace
