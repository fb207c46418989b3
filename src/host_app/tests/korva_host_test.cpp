// korva-host's database commands, run as the program itself.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string out, err;
};

std::string quoted(const std::string& s) {
    std::string r = "'";
    for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

class KorvaHost : public ::testing::Test {
protected:
    void SetUp() override {
        program = KORVA_HOST_PROGRAM;
        dir = fs::temp_directory_path() / ("korva-host-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        db = (dir / "host.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    Outcome run(std::initializer_list<std::string> args) {
        std::string cmd = quoted(program.string());
        for (const auto& a : args) cmd += " " + quoted(a);
        fs::path err = dir / "stderr.txt";
        cmd += " 2>" + quoted(err.string());
        Outcome r;
        FILE* p = popen(cmd.c_str(), "r");
        std::array<char, 4096> buf;
        for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
        int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream e(err);
        std::stringstream ss;
        ss << e.rdbuf();
        r.err = ss.str();
        return r;
    }

    fs::path program, dir;
    std::string db;
};

TEST_F(KorvaHost, InitThenSqlPrintsATabSeparatedTable) {
    ASSERT_EQ(run({"init", "--db", db}).code, 0);
    EXPECT_TRUE(fs::exists(db));
    Outcome q = run({"sql", "--db", db, "--user", "ana",
                 "select to_date('15/03/2024 08:09:10', 'DD/MM/YYYY HH24:MI:SS') quando, 1.5 valor, user, "
                 "'texto' \"Descrição\", null vazio from dual"});
    EXPECT_EQ(q.code, 0) << q.err;
    EXPECT_EQ(q.out, "QUANDO\tVALOR\tUSER\tDescrição\tVAZIO\n15/03/2024 08:09:10\t1.5\tANA\ttexto\t\n");

    Outcome w = run({"sql", "--db", db, "delete korva.korva_session where name like '*BDE*%'"});
    EXPECT_EQ(w.code, 0) << w.err;
    EXPECT_EQ(w.out, "0\n");
}

TEST_F(KorvaHost, ErrorsGoToStandardErrorWithExitCodeOne) {
    ASSERT_EQ(run({"init", "--db", db}).code, 0);
    struct Case {
        std::initializer_list<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"sql", "--db", db, "select 1 from dual; select 2 from dual"}, "only one statement"},
        {{"sql", "--db", db, "select * from korva.nao_existe"}, "no such table"},
        {{"sql", "--db", (dir / "outro.db").string(), "select 1 from dual"}, "does not exist"},
        {{"init", "--db", db}, "already exists"},
    };
    for (const auto& k : cases) {
        Outcome r = run(k.args);
        EXPECT_EQ(r.code, 1) << k.message;
        EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(fs::exists(dir / "outro.db"));
}

TEST_F(KorvaHost, BadArgumentsPrintUsageAndExitTwo) {
    const std::initializer_list<std::string> cases[] = {
        {}, {"nada"}, {"sql"}, {"sql", "--db", db}, {"sql", "--db"}, {"sql", "--db", db, "a", "b"},
        {"init"}, {"init", "--db", db, "--depressa"},
    };
    for (const auto& args : cases) {
        Outcome r = run(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("usage: korva-host"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(db));
}

TEST_F(KorvaHost, HelpListsEachCommandIndentedByTwoSpaces) {
    Outcome r = run({"help"});
    EXPECT_EQ(r.code, 0);
    for (const char* line : {"\n  init --db FILE [--demo]\n", "\n  sql --db FILE [--user NAME] \"STATEMENT\"\n", "\n  help\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

}  // namespace
