// The data module: the host's session rows, the library's own connection, the grid texts file.
#include "U_KORVA.h"
#include "env_guard.h"
#include "library_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <filesystem>
#include <unistd.h>

namespace {

using text::Variant;

class SessionRows : public LibraryTest {};

TEST_F(SessionRows, AreReadInOrderWithTheMarkerRemovedAndDeleted) {
    struct Row {
        const char* name;
        double order;
        Variant value;
    };
    const Row rows[] = {
        {"*BDE*USER NAME", 2, "ANA"}, {"*BDE*LANGUAGE", 1, "3"}, {"*BDE*X*BDE*Y", 3, "v"},
        {"*bde*MINUSCULO", 4, "z"},   {"OUTRO", 5, "w"},         {"*BDE*NULO", 6, Variant()},
        {"*BDE*LANGUAGE", 7, "2"},    {"PREFIXO*BDE*", 8, "p"},
    };
    for (const Row& r : rows)
        db_.insert("KORVA.KORVA_SESSION", {{"NAME", r.name}, {"N_VALUE", r.order}, {"C_VALUE", r.value}});

    EXPECT_EQ(LeParametrosSessao(), "LANGUAGE=3\nUSER NAME=ANA\nXY=v\nNULO=\nLANGUAGE=2\n");
    EXPECT_EQ(db_.value("SELECT group_concat(NAME, '|') FROM (SELECT NAME FROM KORVA__KORVA_SESSION ORDER BY N_VALUE)")
                  .toString(),
              "*bde*MINUSCULO|OUTRO|PREFIXO*BDE*");

    text::StringList params;
    params.setText("LANGUAGE=3\nLANGUAGE=2\n");
    EXPECT_EQ(parametroInteiro(params, "LANGUAGE", 1), 3) << "the first line of a name wins";
}

TEST_F(SessionRows, NoneGivesAnEmptyResultAndDeletesNothing) {
    db_.insert("KORVA.KORVA_SESSION", {{"NAME", "OUTRO"}, {"N_VALUE", 1}, {"C_VALUE", "w"}});
    EXPECT_EQ(LeParametrosSessao(), "");
    EXPECT_EQ(db_.value("SELECT count(*) FROM KORVA__KORVA_SESSION").toInt(), 1);
}

TEST(DataModule, NumericParameters) {
    struct Case {
        const char* lines;
        std::int64_t expected;
    };
    const Case cases[] = {{"", 1},           {"LANGUAGE=", 1},    {"LANGUAGE=x", 1},
                          {"LANGUAGE=3", 3}, {"LANGUAGE= 2 ", 2}, {"LANGUAGE=2,5", 1},
                          {"language=3", 3}, {"OUTRO=3", 1}};
    for (const Case& c : cases) {
        text::StringList params;
        params.setText(c.lines);
        EXPECT_EQ(parametroInteiro(params, "LANGUAGE", 1), c.expected) << c.lines;
    }
    EXPECT_EQ(parametroInteiro(parametrosPadrao(), "DEFAULT COMPANY", 7), 1);
}

TEST(DataModule, FindsTheGridTextsFileBesideTheHostProgram) {
    ui::testkit::ensureApp();
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath("traducaodevexpress.ini");
    QFile::remove(file);
    TDataModule_Library dm;
    dm.DataModuleCreate();
    EXPECT_FALSE(dm.cxLocalizer.active);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[0]\n");
    }
    dm.DataModuleCreate();
    QFile::remove(file);
    EXPECT_TRUE(dm.cxLocalizer.active);
    EXPECT_EQ(dm.cxLocalizer.fileName, file);
    EXPECT_EQ(dm.cxLocalizer.languageIndex, 1);
}

// A database file for the library's own connection.
class OwnConnection : public ::testing::Test {
protected:
    OwnConnection()
        : path_(
              (std::filesystem::temp_directory_path() / ("korva_own_" + std::to_string(::getpid()) + ".db")).string()) {
        remove();
        testsupport::HostDatabase create(testsupport::HostOptions{.path = path_});
    }
    ~OwnConnection() override { remove(); }
    void SetUp() override { ui::testkit::ensureApp(); }
    void remove() {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
    }
    std::string path_;
};

TEST_F(OwnConnection, OpensFromTheSettingsAndSetsUpTheSession) {
    EnvGuard settings("KORVA_CAMBIO_SETTINGS", "/nonexistent/cambio.ini");
    EnvGuard server("KORVA_CAMBIO_SERVER", path_.c_str());
    EnvGuard user("KORVA_CAMBIO_USER", "bruno");
    EnvGuard role("KORVA_CAMBIO_ROLE_PASSWORD", "papel-secreto");
    TDataModule_Library dm;
    DataModule_Library = &dm;
    dm.Database1.params().set(dm.Database1.params().indexOfName("DEFAULT COMPANY"), "DEFAULT COMPANY=2");
    EXPECT_EQ(EmpresaAtual(), 2) << "the after-connect handler set the default company";
    EXPECT_TRUE(dm.Database1.connected());
    EXPECT_FALSE(dm.Database1.adopted());
    EXPECT_EQ(UsuarioBanco(), "BRUNO");
}

TEST_F(OwnConnection, SettingsFromTheFile) {
    const std::string ini = path_ + ".ini";
    {
        QFile f(QString::fromStdString(ini));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[connection]\nserver=" + path_ + "\nuser=carla\nrole_password=x1\n").c_str());
    }
    std::filesystem::permissions(ini, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EnvGuard settings("KORVA_CAMBIO_SETTINGS", ini.c_str());
    EnvGuard server("KORVA_CAMBIO_SERVER", nullptr);
    EnvGuard user("KORVA_CAMBIO_USER", nullptr);
    EnvGuard role("KORVA_CAMBIO_ROLE_PASSWORD", nullptr);
    TDataModule_Library dm;
    DataModule_Library = &dm;
    EXPECT_EQ(UsuarioBanco(), "CARLA");
    EXPECT_EQ(EmpresaAtual(), 1);
    std::filesystem::remove(ini);
}

// The settings file holds passwords: a file that others may read or write is not read at all,
// and the message says which permissions to set.
TEST_F(OwnConnection, ASettingsFileOthersMayReadOrWriteIsRefused) {
    namespace fs = std::filesystem;
    const std::string ini = path_ + ".ini";
    {
        QFile f(QString::fromStdString(ini));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[connection]\nserver=" + path_ + "\nuser=carla\nrole_password=x1\n").c_str());
    }
    EnvGuard settings("KORVA_CAMBIO_SETTINGS", ini.c_str());
    EnvGuard server("KORVA_CAMBIO_SERVER", nullptr);
    EnvGuard user("KORVA_CAMBIO_USER", nullptr);
    EnvGuard role("KORVA_CAMBIO_ROLE_PASSWORD", nullptr);
    struct Case {
        fs::perms mode;
        bool accepted;
    };
    const Case cases[] = {
        {fs::perms(0644), false}, {fs::perms(0666), false}, {fs::perms(0640), false},
        {fs::perms(0604), false}, {fs::perms(0620), false}, {fs::perms(0602), false},
        {fs::perms(0700), true},  {fs::perms(0600), true},  {fs::perms(0400), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << static_cast<int>(c.mode));
        fs::permissions(ini, c.mode);
        TDataModule_Library dm;
        DataModule_Library = &dm;
        if (c.accepted) {
            EXPECT_EQ(UsuarioBanco(), "CARLA");
            continue;
        }
        try {
            UsuarioBanco();
            ADD_FAILURE() << "the file was used";
        } catch (const db::DatabaseError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("pode ser lido ou alterado por outros usuários"), std::string::npos) << msg;
            EXPECT_NE(msg.find("chmod 600 " + fs::absolute(ini).string()), std::string::npos) << msg;
            EXPECT_EQ(msg.find("x1"), std::string::npos) << msg;
        }
        EXPECT_FALSE(dm.Database1.connected());
    }
    // Another user's file, private as it may be, is refused too (only root can make one here).
    if (::geteuid() == 0) {
        fs::permissions(ini, fs::perms(0600));
        ASSERT_EQ(::chown(ini.c_str(), 65534, 65534), 0);
        TDataModule_Library dm;
        DataModule_Library = &dm;
        try {
            UsuarioBanco();
            ADD_FAILURE() << "the file was used";
        } catch (const db::DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("pertence a outro usuário"), std::string::npos) << e.what();
        }
    }
    fs::remove(ini);
}

TEST_F(OwnConnection, MissingSettingsFailWithoutShowingASecret) {
    struct Case {
        const char* what;
        const char* server;
        const char* rolePassword;
        const char* expected;
    };
    const std::string missingFile = path_ + ".nao-existe";
    const Case cases[] = {
        {"no server", nullptr, "p", "não está configurada"},
        {"no such file", missingFile.c_str(), "p", "não existe"},
        {"no role password", path_.c_str(), nullptr, "senha do papel KORVA_USER não está configurada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvGuard settings("KORVA_CAMBIO_SETTINGS", "/nonexistent/cambio.ini");
        EnvGuard server("KORVA_CAMBIO_SERVER", c.server);
        EnvGuard user("KORVA_CAMBIO_USER", "ana");
        EnvGuard password("KORVA_CAMBIO_PASSWORD", "senha-do-usuario");
        EnvGuard role("KORVA_CAMBIO_ROLE_PASSWORD", c.rolePassword);
        TDataModule_Library dm;
        DataModule_Library = &dm;
        try {
            EmpresaAtual();
            ADD_FAILURE() << "opened";
        } catch (const db::DatabaseError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
            EXPECT_EQ(msg.find("senha-do-usuario"), std::string::npos) << msg;
        }
        EXPECT_FALSE(dm.Database1.connected());
        EXPECT_FALSE(std::filesystem::exists(missingFile)) << "no database file is made up";
    }
}

TEST(DataModule, TwoSessionsOnOneFileKeepTheirSessionRowsApart) {
    ui::testkit::ensureApp();
    const std::string path =
        (std::filesystem::temp_directory_path() / ("korva_two_" + std::to_string(::getpid()) + ".db")).string();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    {
        testsupport::HostDatabase first(testsupport::HostOptions{.user = "ANA", .path = path});
        auto second = first.openSession("BRUNO");
        first.insert("KORVA.KORVA_SESSION", {{"NAME", "*BDE*LANGUAGE"}, {"N_VALUE", 1}, {"C_VALUE", "2"}});
        auto* st = second.get();
        auto insert =
            st->prepare("INSERT INTO KORVA.KORVA_SESSION (NAME, N_VALUE, C_VALUE) VALUES ('*BDE*LANGUAGE', 1, '3')");
        insert->step();
        TDataModule_Library dm;
        DataModule_Library = &dm;
        dm.Database1.adopt(second.get());
        EXPECT_EQ(LeParametrosSessao(), "LANGUAGE=3\n");
        dm.Database1.adopt(&first.connection());
        EXPECT_EQ(LeParametrosSessao(), "LANGUAGE=2\n") << "the other session's delete left these rows alone";
        // Each session's accounting inconsistencies are its own too.
        first.exec("INSERT INTO KORVA_FIS__INCONSISTENCIA_CONTABILIZACAO (DOCUMENTO) VALUES ('NF 1')");
        dm.Database1.adopt(second.get());
        db::Query q(&dm.Database1);
        q.setSql("DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO");
        q.execSql();
        EXPECT_EQ(first.value("SELECT count(*) FROM KORVA_FIS__INCONSISTENCIA_CONTABILIZACAO").toInt(), 1);
        dm.Database1.release();
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

}  // namespace
