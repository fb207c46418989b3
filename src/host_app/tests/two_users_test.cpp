// Two users on one host database: two korva-host runs with the library, kept in step by their
// scripts' `signal` and `await` (files in the folder both run in), and a third writer that holds
// the write lock while a run saves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hostdb/host_connection.h"
#include "made_once.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class TwoUsers : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("korva-two-users-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        db = (dir / "host.db").string();
        // The demo database with the users' setup is the same for every test: made once.
        const fs::path setup = fs::path(KORVA_HOST_SCRIPTS) / "two_users_setup.sql";
        const auto made = testsupport::madeOnce("two_users.db", {KORVA_HOST_PROGRAM, setup}, [&](const fs::path& part) {
            initialise(part.string());
            return !HasFatalFailure();
        });
        if (HasFatalFailure()) return;
        if (made) fs::copy_file(*made, db);
        else initialise(db);
    }
    void initialise(const std::string& file) {
        ASSERT_EQ(exitCode(start({"init", "--db", file, "--demo"}, "init")), 0) << slurp(dir / "init.err");
        runSetup("two_users_setup.sql", file);
    }
    // Each statement of a setup file of the scripts' folder (one a line, # for a comment).
    void runSetup(const std::string& file) { runSetup(file, db); }
    void runSetup(const std::string& file, const std::string& on) {
        std::istringstream setup(slurp(fs::path(KORVA_HOST_SCRIPTS) / file));
        for (std::string line; std::getline(setup, line);) {
            if (line.empty() || line[0] == '#') continue;
            const std::string name = "setup" + std::to_string(++setupLines_);
            ASSERT_EQ(exitCode(start({"sql", "--db", on, line}, name)), 0) << line << "\n"
                                                                           << slurp(dir / (name + ".err"));
        }
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    // Starts korva-host in the test's folder; its standard error goes to NAME.err there.
    pid_t start(const std::vector<std::string>& args, const std::string& name) {
        const std::string err = (dir / (name + ".err")).string();
        pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(dir.c_str()) != 0 || !std::freopen(err.c_str(), "w", stderr) ||
                !std::freopen("/dev/null", "w", stdout))
                ::_exit(126);
            std::vector<char*> argv{const_cast<char*>(KORVA_HOST_PROGRAM)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(KORVA_HOST_PROGRAM, argv.data());
            ::_exit(127);
        }
        return pid;
    }
    // A script played by USER on the contract list of company 1.
    pid_t play(const std::string& script, const std::string& user) {
        return start({"open", "--db", db, "--user", user, "--language", "1", "--company", "1", "--library",
                      KORVA_CAMBIO_LIBRARY, "--script", (fs::path(KORVA_HOST_SCRIPTS) / script).string()},
                     fs::path(script).stem().string());
    }
    // The run's exit code; a run still going after two minutes is killed (-1).
    static int exitCode(pid_t pid) {
        const auto until = std::chrono::steady_clock::now() + 120s;
        for (;;) {
            int status = 0;
            const pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if (r < 0) return -1;
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    bool appears(const std::string& file, std::chrono::seconds within) {
        const auto until = std::chrono::steady_clock::now() + within;
        while (!fs::exists(dir / file))
            if (std::chrono::steady_clock::now() > until) return false;
            else std::this_thread::sleep_for(5ms);
        return true;
    }
    // Both runs, started together, end clean.
    void playBoth(const std::string& a, const std::string& b) {
        const pid_t pa = play(a, "korva");
        const pid_t pb = play(b, "beatriz");
        const int ca = exitCode(pa), cb = exitCode(pb);
        EXPECT_EQ(ca, 0) << a << ": " << slurp(dir / (fs::path(a).stem().string() + ".err"));
        EXPECT_EQ(cb, 0) << b << ": " << slurp(dir / (fs::path(b).stem().string() + ".err"));
    }

    fs::path dir;
    std::string db;
    int setupLines_ = 0;
};

TEST_F(TwoUsers, AnEditSavedOverAnotherUsersNewObservationIsRefused) {
    playBoth("two_users_edit_a.txt", "two_users_edit_b.txt");
}

TEST_F(TwoUsers, ADeleteOfAContractAnotherUserChangedIsRefused) {
    playBoth("two_users_delete_a.txt", "two_users_delete_b.txt");
}

// Demo contract 1's title PAG-1805, reached from its tab "Títulos a Pagar" by both users.
TEST_F(TwoUsers, ATitleSavedOverAnotherUsersValueAndFineIsRefused) {
    playBoth("two_users_titulo_a.txt", "two_users_titulo_b.txt");
}

TEST_F(TwoUsers, ACostRowSavedOverAnotherUsersHistoryIsRefused) {
    runSetup("two_users_custo_setup.sql");
    playBoth("two_users_custo_a.txt", "two_users_custo_b.txt");
}

TEST_F(TwoUsers, AnOccurrenceOverAnotherUsersNewDueDateIsRefused) {
    playBoth("two_users_ocorrencia_a.txt", "two_users_ocorrencia_b.txt");
}

TEST_F(TwoUsers, ASaveUnderAnotherWritersLockWaitsAndWritesWhenItGoes) {
    const pid_t a = play("two_users_lock.txt", "korva");
    auto other = hostdb::HostConnection::open(db, "BEATRIZ");
    if (!appears("a_editing", 60s)) {
        ::kill(a, SIGKILL);
        exitCode(a);
        FAIL() << "A never got to edit: " << slurp(dir / "two_users_lock.err");
    }
    other->beginTransaction();
    other
        ->prepare(
            "UPDATE KORVA_FIN.CONTRATO_CAMBIO SET OBSERVACAO = 'Escrita sob bloqueio' WHERE ID_CONTRATO_CAMBIO = 9101")
        ->step();
    std::ofstream(dir / "lock_taken").close();
    // Well past the moment A clicks, well within the connection's wait for a lock (5 s).
    std::this_thread::sleep_for(1500ms);
    other->commit();
    EXPECT_EQ(exitCode(a), 0) << slurp(dir / "two_users_lock.err");
}

}  // namespace
