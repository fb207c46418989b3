// korva-host's commands, run as the program itself; `open` loads a test library with one screen.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "made_once.h"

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

    // A run that has not ended after `limit` seconds is killed (and counts as failed): a hang
    // fails the test instead of stopping the suite.
    Outcome runArgs(const std::vector<std::string>& args, int limit = 300) {
        std::string cmd = "timeout -s KILL " + std::to_string(limit) + " " + quoted(program.string());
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

    // Writes a script, and plays it through `open` on a fresh demo database.
    Outcome play(const std::string& script, std::initializer_list<std::string> extra = {}, int limit = 300) {
        if (!fs::exists(db)) initDemo();
        const std::string file = (dir / "script.txt").string();
        std::ofstream(file) << script;
        std::vector<std::string> args = {"open", "--db", db, "--library", KORVA_TEST_PLUGIN, "--script", file};
        args.insert(args.end(), extra.begin(), extra.end());
        return runArgs(args, limit);
    }

    Outcome run(std::initializer_list<std::string> args) { return runArgs(std::vector<std::string>(args)); }

    // The demo database as `init --demo` makes it, made once for the program's tests and copied.
    void initDemo() {
        const auto made = testsupport::madeOnce("demo.db", {program}, [&](const fs::path& part) {
            return run({"init", "--db", part.string(), "--demo"}).code == 0;
        });
        if (made) fs::copy_file(*made, db);
        else EXPECT_EQ(run({"init", "--db", db, "--demo"}).code, 0);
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

// A file of statements runs on one connection: the session table it fills is still there for the
// statement after it. The first statement that fails stops the run, named by its line.
TEST_F(KorvaHost, SqlRunsAFileOfStatementsOnOneConnectionThenTheStatement) {
    ASSERT_EQ(run({"init", "--db", db}).code, 0);
    const std::string setup = (dir / "setup.sql").string();
    std::ofstream(setup) << "# the session's rows; a comment is no statement\n"
                            "\n"
                            "insert into korva.korva_session (name, n_value) values ('A', 1)\r\n"
                            "update korva.korva_session set n_value = n_value + 1 where name = 'A'\n";
    Outcome r = run({"sql", "--db", db, "--file", setup, "select name, n_value from korva.korva_session"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1\n1\nNAME\tN_VALUE\nA\t2\n");

    std::ofstream(setup) << "insert into korva.korva_session (name, n_value) values ('A', 1)\n"
                            "insert into korva.nao_existe values (1)\n"
                            "insert into korva.korva_session (name, n_value) values ('B', 1)\n";
    Outcome bad = run({"sql", "--db", db, "--file", setup, "select count(*) n from korva.korva_session"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find(setup + ":2: "), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("no such table"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out, "1\n");

    Outcome missing = run({"sql", "--db", db, "--file", (dir / "nada.sql").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
}

TEST_F(KorvaHost, SqlGivesTheHostsNumbersAndDates) {
    ASSERT_EQ(run({"init", "--db", db}).code, 0);
    Outcome half = run({"sql", "--db", db, "select 7/2 from dual"});
    EXPECT_EQ(half.code, 0) << half.err;
    EXPECT_EQ(half.out, "7/2\n3.5\n");
    Outcome cents = run({"sql", "--db", db, "select trunc(0.29*100) t, round(2.675, 2) r from dual"});
    EXPECT_EQ(cents.code, 0) << cents.err;
    EXPECT_EQ(cents.out, "T\tR\n29\t2.68\n");

    auto today = [] {
        std::time_t now = std::time(nullptr);
        char buf[8];
        std::strftime(buf, sizeof buf, "%d", std::localtime(&now));
        return std::string(buf);
    };
    std::string before = today();
    Outcome day = run({"sql", "--db", db, "select to_char(sysdate, 'DD') dia from dual"});
    std::string after = today();
    EXPECT_EQ(day.code, 0) << day.err;
    EXPECT_TRUE(day.out == "DIA\n" + before + "\n" || day.out == "DIA\n" + after + "\n") << day.out;

    struct Case {
        const char* sql;
        const char* message;
    };
    const Case failures[] = {
        {"select 1/0 from dual", "ORA-01476: divisor is equal to zero"},
        {"select sum(to_number(x)) from (select '1' x from dual union all select 'abc' from dual)",
         "ORA-01722: invalid number"},
        {"select sum(x) from (select '1' x from dual union all select 'abc' from dual)", "ORA-01722: invalid number"},
    };
    for (const auto& k : failures) {
        Outcome r = run({"sql", "--db", db, k.sql});
        EXPECT_EQ(r.code, 1) << k.sql;
        EXPECT_NE(r.err.find(k.message), std::string::npos) << k.sql << ": " << r.err;
        EXPECT_EQ(r.out.find('\n', r.out.find('\n') + 1), std::string::npos) << k.sql << " printed rows: " << r.out;
    }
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
        {},
        {"nada"},
        {"sql"},
        {"sql", "--db", db},
        {"sql", "--db"},
        {"sql", "--db", db, "a", "b"},
        {"sql", "--db", db, "--file"},
        {"init"},
        {"init", "--db", db, "--depressa"},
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
    for (const char* line :
         {"\n  init --db FILE [--demo]\n", "\n  sql --db FILE [--user NAME] [--file STATEMENTS] [\"STATEMENT\"]\n",
          "\n  help\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

// A failing run stops at the first fault with exit status 1 and one line naming the script
// line and why; the screen it leaves open is closed so that the library's call returns.
struct FaultCase {
    const char* script;
    const char* line;  // what follows "script.txt:" on standard error
};

class KorvaHostFaults : public KorvaHost {
protected:
    template <std::size_t N>
    void check(const FaultCase (&cases)[N]) {
        for (const auto& k : cases) {
            Outcome r = play(k.script);
            EXPECT_EQ(r.code, 1) << k.script << r.err;
            const std::string name = (dir / "script.txt").string();
            EXPECT_NE(r.err.find(name + ":" + k.line), std::string::npos)
                << "expected: " << k.line << "\ngot: " << r.err;
            // One line about the script, whatever else the platform printed.
            std::size_t n = 0;
            for (std::size_t at = 0; (at = r.err.find(name, at)) != std::string::npos; ++at) ++n;
            EXPECT_EQ(n, 1u) << r.err;
        }
    }
};

TEST_F(KorvaHostFaults, NamesNotFoundFailedExpectationsAndControlsThatRefuse) {
    const FaultCase cases[] = {
        {"wait F_Teste\nclick B_Nada\nclick B_Sair\n", "2: click B_Nada: no component named B_Nada on any window"},
        {"click F_Outra.B_Sair\n", "1: click F_Outra.B_Sair: no component named F_Outra.B_Sair on any window"},
        {"# comment\n\nexpect B_Inativo enabled true\n",
         "3: expect B_Inativo enabled true: B_Inativo enabled is \"false\", expected \"true\""},
        {"expect E_Valor text abc\n", "1: expect E_Valor text abc: E_Valor text is \"\", expected \"abc\""},
        {"click B_Inativo\n", "1: click B_Inativo: B_Inativo is disabled"},
        {"set L_Sessao x\n", "1: set L_Sessao x: L_Sessao is not a control a text can be typed into"},
        {"choose CB_Moeda Libra\n",
         "1: choose CB_Moeda Libra: CB_Moeda has no item \"Libra\" (it has \"Dólar\", \"Euro\", \"Iene\")"},
        {"row G_Linhas 4\n", "1: row G_Linhas 4: G_Linhas has 3 rows"},
        {"select G_Linhas 1 2\n", "1: select G_Linhas 1 2: G_Linhas does not select several rows"},
        {"select G_Titulos 2 5\n", "1: select G_Titulos 2 5: G_Titulos has 4 rows"},
        {"select B_Sair 1\n", "1: select B_Sair 1: B_Sair is not a grid"},
        {"focus L_Sessao\n", "1: focus L_Sessao: L_Sessao does not take the focus"},
    };
    check(cases);
}

TEST_F(KorvaHostFaults, MessageBoxesWithoutTheirAnswer) {
    const FaultCase cases[] = {
        {"click B_Pergunta\n", "1: click B_Pergunta: a message box with no answer queued: \"Deseja continuar?\""},
        {"answer Yes Outra pergunta\nclick B_Pergunta\n",
         "1: answer Yes Outra pergunta: the message box says \"Deseja continuar?\""},
        {"answer Cancel\nclick B_Pergunta\n",
         "1: answer Cancel: the message box \"Deseja continuar?\" has no such button (it has Sim, Não)"},
        {"expect-message Informe\n", "1: expect-message Informe: no message box was shown"},
        {"click B_Falha\n", "1: click B_Falha: a message box with no answer queued:"},
    };
    check(cases);
}

TEST_F(KorvaHostFaults, StatementsAndScriptsThatCannotBeRead) {
    const FaultCase cases[] = {
        {"expect-sql \"select count(*) from dual\" 2\n",
         "1: expect-sql \"select count(*) from dual\" 2: the statement returned \"1\", expected \"2\""},
        {"expect-sql \"select x from korva.nada\" 1\n",
         "1: expect-sql \"select x from korva.nada\" 1: the statement failed:"},
        {"pisca B_Sair\n", "1: unknown action \"pisca\""},
        {"answer Talvez\n", "1: answer: OK, Yes, No or Cancel expected"},
        {"expect B_Sair cor azul\n", "1: expect: unknown property \"cor\""},
        {"key Ctrl+Nada\n", "1: key: unknown key \"Ctrl+Nada\""},
        {"select G_Titulos 0\n", "1: select: row numbers from 1 expected"},
        {"select G_Titulos 1 x\n", "1: select: row numbers from 1 expected"},
        {"select G_Titulos 1 3 1\n", "1: select: row 1 given twice"},
        {"select G_Titulos\n", "1: select: argument missing"},
        {"set E_Valor \"aberto\n", "1: unclosed quote"},
        {"click\n", "1: click: argument missing"},
    };
    check(cases);
}

TEST_F(KorvaHostFaults, IncludedFragments) {
    // Fragments beside the script: one with a bad line, one that includes itself, one that fails.
    std::ofstream(dir / "ruim.txt") << "wait F_Teste\npisca B_Sair\n";
    std::ofstream(dir / "laco.txt") << "include laco.txt\n";
    std::ofstream(dir / "falha.txt") << "wait F_Teste\nexpect E_Valor text nada\n";
    const FaultCase cases[] = {
        {"include nenhum.txt\n", "1: include: cannot read nenhum.txt"},
        {"wait F_Teste\ninclude ruim.txt\n", "2: include ruim.txt:2: unknown action \"pisca\""},
        {"include laco.txt\n", "1: include laco.txt:1: include laco.txt:1:"},
        {"include\n", "1: include: argument missing"},
        // A failure while playing a fragment names the line that included it.
        {"\ninclude falha.txt\n", "2: expect E_Valor text nada:"},
    };
    check(cases);
}

TEST_F(KorvaHost, IncludedFragmentPlaysInPlace) {
    std::ofstream(dir / "abre.txt") << "# the way in\nwait F_Teste\nset E_Valor 7\n";
    Outcome r = play("include abre.txt\nexpect E_Valor text 7\nclick B_Sair\n");
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(KorvaHost, OpenModelessPlaysOnAfterTheScreenClosesAndEndsCleanly) {
    Outcome r = play(
        "wait F_Teste\n"
        "click B_Sair\n"
        "expect-sql \"select count(*) from korva.korva_session\" 0\n",
        {"--modeless"});
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(KorvaHost, OpenClosesTheScreensAScriptLeavesOpen) {
    // The modal screen is still open when the script ends: it is closed and the run is clean.
    EXPECT_EQ(play("wait F_Teste\nset E_Valor 1\n").code, 0);
    EXPECT_EQ(play("wait F_Teste\n", {"--modeless"}).code, 0);
}

TEST_F(KorvaHost, OpenScreenshotPhotographsTheScreenAndCloses) {
    ASSERT_EQ(run({"init", "--db", db}).code, 0);
    const std::string shot = (dir / "tela" / "teste.png").string();
    Outcome r = run({"open", "--db", db, "--library", KORVA_TEST_PLUGIN, "--screenshot", shot});
    EXPECT_EQ(r.code, 0) << r.err;
    // The picture is the test screen's window (480 by 420) and not blank.
    program = KORVA_CHECK_PICTURE;
    Outcome check = run({shot, "480", "420"});
    EXPECT_EQ(check.code, 0) << check.err;
}

TEST_F(KorvaHost, OpenRefusesBadOptionsAndAMissingLibrary) {
    ASSERT_EQ(run({"init", "--db", db}).code, 0);
    const std::initializer_list<std::string> usage[] = {
        {"open"},
        {"open", "--db", db, "--language", "4"},
        {"open", "--db", db, "--language", "x"},
        {"open", "--db", db, "--company", "0"},
        {"open", "--db", db, "--company", "-1"},
        {"open", "--db", db, "extra"},
    };
    for (const auto& args : usage) {
        Outcome r = run(args);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_NE(r.err.find("usage: korva-host open --db FILE"), std::string::npos) << r.err;
    }
    Outcome missing = run({"open", "--db", db, "--library", (dir / "libnada.so").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("cannot load"), std::string::npos) << missing.err;
    Outcome noScript =
        run({"open", "--db", db, "--library", KORVA_TEST_PLUGIN, "--script", (dir / "nada.txt").string()});
    EXPECT_EQ(noScript.code, 1);
    EXPECT_NE(noScript.err.find("cannot read the script"), std::string::npos) << noScript.err;
}

}  // namespace

// How often a text names the script: the run's report is one line.
std::size_t linesNaming(const std::string& err, const std::string& name) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = err.find(name, at)) != std::string::npos; ++at) ++n;
    return n;
}

// A screen whose focused field refuses its exit cannot be closed: the run still ends, soon, with
// one line: the refusal after a clean script, the script's failure after a failed one. The same
// for a modeless screen, whose close query shows its box from inside the close.
TEST_F(KorvaHost, AScreenThatCannotCloseEndsTheRunWithOneLine) {
    auto timed = [&](const char* script, Outcome& r, std::initializer_list<std::string> extra) {
        const auto start = std::chrono::steady_clock::now();
        r = play(script, extra, 60);
        return std::chrono::steady_clock::now() - start;
    };
    // Measured against a clean run on the same machine, so that a loaded machine's start-up
    // does not count: the refusal itself must end the run within seconds.
    Outcome clean;
    const auto cleanTook = timed("wait F_Teste\n", clean, {});
    ASSERT_EQ(clean.code, 0) << clean.err;
    struct Case {
        const char* script;
        const char* line;  // what follows the script's name
    };
    const Case cases[] = {
        {"wait F_Teste\nfocus E_Valor\n", ": the screen F_Teste refused to close: \"Informe o valor.\""},
        {"wait F_Teste\nfocus E_Valor\nclick B_Nada\n", ":3: click B_Nada: no component named B_Nada on any window"},
    };
    const std::string name = (dir / "script.txt").string();
    for (const auto& k : cases)
        for (bool modeless : {false, true}) {
            SCOPED_TRACE(std::string(k.script) + (modeless ? " (modeless)" : ""));
            Outcome r;
            const auto took = modeless ? timed(k.script, r, {"--modeless"}) : timed(k.script, r, {});
            EXPECT_EQ(r.code, 1) << r.err;
            EXPECT_LT(took, cleanTook + std::chrono::seconds(10));
            EXPECT_NE(r.err.find(name + k.line), std::string::npos) << r.err;
            EXPECT_EQ(linesNaming(r.err, name), 1u) << r.err;
        }
}

// A script that fails while a date edit holds a date that is no date: every close of the screen
// runs the date's exit again, which fails again (the kernel's error box, or the library's error
// form, a screen of its own). The run ends with exit status 1 and the failure's one line.
TEST_F(KorvaHost, AFailureLeftWithAnInvalidDateEndsTheRun) {
    struct Case {
        const char* library;
        const char* line;  // what follows the script's name
    };
    const Case cases[] = {
        {KORVA_TEST_PLUGIN,
         ":2: set D_Data 31/02/2024: a message box with no answer queued: \"'31/02/2024' não é uma data e hora "
         "válida\""},
#ifdef KORVA_TEST_LIBRARY
        {KORVA_TEST_LIBRARY, ":4: expect E_Valor text nunca: E_Valor text is \"\", expected \"nunca\""},
#endif
    };
    const std::string name = (dir / "script.txt").string();
    initDemo();
    ASSERT_TRUE(fs::exists(db));
    std::ofstream(name) << "wait F_Teste\nset D_Data 31/02/2024\nexpect D_Data text 31/02/2024\n"
                           "expect E_Valor text nunca\n";
    for (const auto& k : cases)
        for (bool modeless : {false, true}) {
            SCOPED_TRACE(std::string(k.library) + (modeless ? " (modeless)" : ""));
            std::vector<std::string> args = {"open", "--db", db, "--library", k.library, "--script", name};
            if (modeless) args.push_back("--modeless");
            Outcome r = runArgs(args, 60);
            EXPECT_EQ(r.code, 1) << r.err;
            EXPECT_NE(r.err.find(name + k.line), std::string::npos) << r.err;
            EXPECT_EQ(linesNaming(r.err, name), 1u) << r.err;
        }
}

// Typing costs the same for each key, however long the text already typed: ten thousand
// characters are typed within seconds (it took half a minute while each key laid out the whole
// line again).
TEST_F(KorvaHost, ALongTextIsTypedInTimeLinearInItsLength) {
    auto timed = [&](const std::string& script, Outcome& r) {
        const auto start = std::chrono::steady_clock::now();
        r = play(script, {}, 120);
        return std::chrono::steady_clock::now() - start;
    };
    Outcome clean;
    const auto cleanTook = timed("wait F_Teste\n", clean);
    ASSERT_EQ(clean.code, 0) << clean.err;
    std::string text;
    for (int i = 0; text.size() < 10000; ++i) text += "Embarque " + std::to_string(i) + "; ";
    text.resize(10000);
    Outcome r;
    const auto took =
        timed("wait F_Teste\nset E_Outro \"" + text + "\"\nexpect E_Outro text \"" + text + "\"\nset E_Valor 1\n", r);
    EXPECT_EQ(r.code, 0) << r.err.substr(0, 2000);
    EXPECT_LT(took, cleanTook + std::chrono::seconds(10));
}

// A character outside the basic plane is one key, as a keyboard sends it: it reaches the edit
// and the memo whole, between ordinary and accented letters.
TEST_F(KorvaHost, CharactersOutsideTheBasicPlaneAreTyped) {
    const std::string text =
        "a\xF0\x9F\x98\x80"
        "b \xC3\xA7\xC3\xA3o \xF0\x9D\x84\x9E\xF0\x9F\x9A\xA2";  // a😀b ção 𝄞🚢
    const std::string lines = text + "\\n" + text;
    std::string script = "wait F_Teste\n";
    for (const auto& [control, typed] : {std::pair{"E_Outro", text}, {"E_Valor", text}, {"M_Obs", lines}})
        script += std::string("set ") + control + " \"" + typed + "\"\nexpect " + control + " text \"" + typed + "\"\n";
    Outcome r = play(script);
    EXPECT_EQ(r.code, 0) << r.err;
}
