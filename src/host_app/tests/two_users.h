#pragma once
// Two users on one host database: korva-host runs with the library, kept in step by their
// scripts' `signal` and `await` (files in the folder they run in). The database is a file of the
// stand-in, or with KORVA_TEST_ENGINE=server a database of its own in the test cluster
// (KORVA_TEST_PG), where each user logs in as themself.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hostdb/host_connection.h"
#include "hostdb/server/server_connection.h"
#include "hostdb/server/server_schema.h"
#include "hostdb/server/tests/engines.h"
#include "made_once.h"

namespace two_users {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool onServer() {
    const char* e = std::getenv("KORVA_TEST_ENGINE");
    return e && std::string(e) == "server";
}

class TwoUsers : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("korva-two-users-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (onServer()) {
            if (!hostdb::server::testing::haveServer())
                GTEST_SKIP() << "no PostgreSQL cluster: run inside scripts/pg-cluster (KORVA_TEST_PG)";
            // The demo's database once per cluster, copied for each test.
            server_ = std::make_unique<hostdb::server::testing::ServerDatabase>(
                "korva_two_users_template", [](hostdb::server::ServerConnection& c) {
                    hostdb::server::createServerSchema(c);
                    hostdb::server::loadServerDemo(c);
                });
            addLogin("beatriz");
            db = server_->uri();
            runSetup("two_users_setup.sql");
            return;
        }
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
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
        server_.reset();
    }

    // A login of the cluster for USER, shared by every test that names them.
    static void addLogin(const std::string& user) {
        hostdb::server::testing::adminCommand("DO $$ BEGIN CREATE ROLE " + user +
                                              " LOGIN SUPERUSER; EXCEPTION WHEN duplicate_object OR "
                                              "unique_violation THEN NULL; END $$");
    }

    // The database as USER reaches it: on the server, logged in as them.
    std::string dbOf(const std::string& user) const {
        if (!server_) return db;
        const auto at = db.find("&user=");
        return (at == std::string::npos ? db : db.substr(0, at)) + "&user=" + user;
    }
    // Another session of USER, outside korva-host.
    std::unique_ptr<db::Connection> session(const std::string& user) const {
        if (server_) return hostdb::server::ServerConnection::open(dbOf(user));
        std::string upper = user;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        return hostdb::HostConnection::open(db, upper);
    }

    // The statements of a setup file of the scripts' folder (one a line, # for a comment).
    void runSetup(const std::string& file) { runSetup(file, db); }
    void runSetup(const std::string& file, const std::string& on) {
        const std::string name = "setup" + std::to_string(++setups_);
        ASSERT_EQ(exitCode(start({"sql", "--db", on, "--file", (fs::path(KORVA_HOST_SCRIPTS) / file).string()}, name)),
                  0)
            << slurp(dir / (name + ".err"));
    }

    // Starts korva-host in the test's folder; its standard error goes to NAME.err there.
    pid_t start(const std::vector<std::string>& args, const std::string& name) {
        const std::string err = (dir / (name + ".err")).string();
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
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
    // A script played by USER on the contract list of company 1: a file of the scripts' folder, or
    // one written elsewhere (a full path).
    pid_t play(const std::string& script, const std::string& user) {
        std::vector<std::string> args{"open", "--db", dbOf(user)};
        if (!server_) args.insert(args.end(), {"--user", user});
        args.insert(args.end(), {"--language", "1", "--company", "1", "--library", KORVA_CAMBIO_LIBRARY, "--script",
                                 (fs::path(KORVA_HOST_SCRIPTS) / script).string()});
        return start(args, fs::path(script).stem().string());
    }
    // The run's exit code once it has ended (-1 for a signal or an unknown run), nothing while
    // it is still going.
    static std::optional<int> ended(pid_t pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == 0) return std::nullopt;
        if (r == pid && WIFEXITED(status)) return WEXITSTATUS(status);
        return -1;
    }
    // The run's exit code; a run still going after two minutes is killed (-1).
    static int exitCode(pid_t pid) {
        const auto until = std::chrono::steady_clock::now() + 120s;
        for (;;) {
            if (const auto code = ended(pid)) return *code;
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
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
    // Kills a run that is still going (a test that gave up on it).
    void abandon(pid_t pid) {
        ::kill(pid, SIGKILL);
        exitCode(pid);
    }

    fs::path dir;
    std::string db;
    std::unique_ptr<hostdb::server::testing::ServerDatabase> server_;
    int setups_ = 0;
};

}  // namespace two_users
