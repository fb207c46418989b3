// korva-host open: does what the ERP host does with the library. It opens the database as the
// host does, writes the session rows the library consumes, loads the library, calls its three
// exports in the host's order and unloads it; a script, when given, plays the user meanwhile.
#include "open_command.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QWidget>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "command_line.h"
#include "hostdb/host_connection.h"
#include "hostdb/server/server_connection.h"
#include "platform/text/format.h"
#include "script_player.h"

// Fontconfig keeps its caches until the process ends; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace host {
namespace {

// The exports, as the host calls them: every argument a machine word, no result.
using DBSyncFn = void (*)(std::uintptr_t reserved, std::uintptr_t database, std::uintptr_t reserved2);
using ExContratoFn = void (*)(std::uintptr_t reserved, std::uintptr_t modal);
using LibExitFn = void (*)();

constexpr const char* kLibraryFile = "libcambio.so";

// --library, else $KORVA_LIBRARY, else libcambio.so beside korva-host, else the build folder's
// ../host/libcambio.so (the build puts korva-host in src/host_app and the library in src/host).
std::string findLibrary(const std::string& option) {
    if (!option.empty()) return option;
    if (const char* env = std::getenv("KORVA_LIBRARY"); env && *env) return env;
    const std::filesystem::path dir = QCoreApplication::applicationDirPath().toStdString();
    for (const auto& p : {dir / kLibraryFile, dir / ".." / "host" / kLibraryFile})
        if (std::filesystem::exists(p)) return std::filesystem::weakly_canonical(p).string();
    throw std::runtime_error(std::string("cannot find ") + kLibraryFile +
                             " beside korva-host (give --library PATH or KORVA_LIBRARY)");
}

// 1, 2 or 3 for --language; a positive number for --company.
std::string checkedNumber(const std::string& value, int low, int high) {
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos)
        throw UsageError{};
    const int n = std::stoi(value);
    if (n < low || n > high) throw UsageError{};
    return std::to_string(n);
}

// The host's session rows: *BDE* names in the order of n_value; the library reads and deletes them.
void writeSessionRows(db::Connection& c, const std::string& user, const std::string& language,
                      const std::string& company) {
    const std::pair<const char*, std::string> rows[] = {
        {"*BDE*USER NAME", user},
        {"*BDE*LANGUAGE", language},
        {"*BDE*DEFAULT COMPANY", company},
    };
    auto st = c.prepare("insert into korva.korva_session (name, n_value, c_value) values (:name, :n_value, :c_value)");
    int order = 0;
    for (const auto& [name, value] : rows) {
        st->reset();
        st->bind("name", text::Variant(std::string(name)));
        st->bind("n_value", text::Variant(std::int64_t(++order)));
        st->bind("c_value", text::Variant(value));
        st->step();
    }
}

// The host's session works for the company the user logged into, as the ERP host's does. The
// library reads the company from the session; it sets one itself only on a connection of its own
// (from "DEFAULT COMPANY"), never on the host's, so the row alone would leave the session at 1.
void setSessionCompany(db::Connection& c, const std::string& company) {
    auto st = c.prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
    st->bind("empresa", text::Variant(std::int64_t(std::stoll(company))));
    st->step();
}

// --server-clock YYYY-MM-DDTHH:MM[:SS] as a day number: the server's clock stands still there.
double clockDays(const std::string& value) {
    const QDateTime t = QDateTime::fromString(QString::fromStdString(value), Qt::ISODate);
    if (!t.isValid()) throw UsageError{};
    const QDate d = t.date();
    const QTime h = t.time();
    return text::encodeDate(d.year(), d.month(), d.day()).days +
           text::encodeTime(h.hour(), h.minute(), h.second()).days;
}

std::vector<ScriptLine> readScript(const std::string& file) {
    QFile f(QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the script " + file);
    try {
        // An included file is named relative to the folder of the script that includes it.
        const QDir folder = QFileInfo(QString::fromStdString(file)).absoluteDir();
        return parseScript(QString::fromUtf8(f.readAll()), [folder](const QString& name) {
            QFile in(folder.filePath(name));
            if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + name.toStdString());
            return QString::fromUtf8(in.readAll());
        });
    } catch (const ScriptSyntaxError& e) {
        throw std::runtime_error(file + ":" + std::to_string(e.line) + ": " + e.what());
    }
}

// --reader-pty: a pseudo-terminal pair that plays a serial barcode reader. The library opens the
// slave by the path written into every settings row of the reader; `reader` script lines write
// to the master. The slave stays open here too, so that its input queue can be watched and the
// line is never hung up between the library's openings.
class ReaderPty {
public:
    ReaderPty() {
        char name[128] = {};
        if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            throw std::runtime_error("cannot create the reader's pseudo-terminal");
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
        path_ = name;
    }
    ~ReaderPty() {
        close(master_);
        close(slave_);
    }
    ReaderPty(const ReaderPty&) = delete;
    ReaderPty& operator=(const ReaderPty&) = delete;
    const std::string& path() const { return path_; }
    // The kernel moves what the master writes into the slave's input queue a moment later; until
    // it has, the queue reads empty, as if the library had taken the bytes already. So the write
    // waits (a bounded time) until they are in the queue: the library, in this thread, cannot take
    // them meanwhile.
    void write(const QByteArray& bytes) const {
        const int before = queued();
        if (::write(master_, bytes.constData(), std::size_t(bytes.size())) != bytes.size())
            throw std::runtime_error("cannot write to the reader's pseudo-terminal");
        for (int waited = 0; queued() < before + bytes.size() && waited < 2000; ++waited) usleep(1000);
    }
    bool pending() const { return queued() > 0; }

private:
    int queued() const {
        int n = 0;
        return ioctl(slave_, FIONREAD, &n) == 0 ? n : 0;
    }
    int master_ = -1, slave_ = -1;
    std::string path_;
};

void setReaderPort(db::Connection& c, const std::string& path) {
    auto st = c.prepare("UPDATE KORVA_PCP.PARAMETRO_BALANCA SET PORTA_LEITOR = :porta");
    st->bind("porta", text::Variant(path));
    st->step();
}

bool anyWindowShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) return true;
    return false;
}

}  // namespace

std::unique_ptr<hostdb::server::ServerConnection> openServer(const std::string& uri) {
    const char* password = std::getenv("KORVA_CAMBIO_PASSWORD");
    return hostdb::server::ServerConnection::open(uri, password ? password : "");
}

int cmdOpen(int argc, char** argv) {
    Args a(argc, argv,
           {"--db", "--user", "--language", "--company", "--script", "--screenshot", "--library", "--server-clock"},
           {"--modeless", "--reader-pty"});
    const std::string file = a.option("--db");
    if (file.empty() || !a.plain.empty()) throw UsageError{};
    const std::string language = a.option("--language").empty() ? "1" : checkedNumber(a.option("--language"), 1, 3);
    const std::string company =
        a.option("--company").empty() ? "1" : checkedNumber(a.option("--company"), 1, 999999999);
    const bool modal = !a.flag("--modeless");
    const std::optional<double> serverClock =
        a.option("--server-clock").empty() ? std::nullopt : std::optional(clockDays(a.option("--server-clock")));
    const bool server = hostdb::server::isServerUri(file);
    // On the server the user is the login user of the URI.
    if (server && !a.option("--user").empty())
        throw std::runtime_error("--user names the stand-in's session user; a server's is in the URI");
    if (!server && !std::filesystem::exists(file))
        throw std::runtime_error("the database file " + file + " does not exist");

    static int qargc = 1;
    static char name[] = "korva-host";
    static char* qargv[] = {name, nullptr};
    QApplication app(qargc, qargv);

    std::vector<ScriptLine> lines;
    const std::string script = a.option("--script");
    if (!script.empty()) lines = readScript(script);
    if (const std::string shot = a.option("--screenshot"); !shot.empty()) {
        ScriptLine l;
        l.number = lines.empty() ? 1 : lines.back().number + 1;
        l.source = QString::fromStdString("screenshot " + shot);
        l.action = "screenshot";
        l.args << QString::fromStdString(shot);
        lines.push_back(l);
    }

    std::string user = upper(a.option("--user").empty() ? std::string("KORVA") : a.option("--user"));
    std::unique_ptr<db::Connection> connection;
    if (server) {
        auto c = openServer(file);
        if (serverClock) c->setClock(*serverClock);
        user = c->userName();
        // A connection lost and made again is a new session: the host writes its rows again.
        c->setOnReconnect([user, language, company](hostdb::server::ServerConnection& s) {
            writeSessionRows(s, user, language, company);
            setSessionCompany(s, company);
        });
        connection = std::move(c);
    } else {
        auto c = hostdb::HostConnection::open(file, user);
        if (serverClock) c->session().clockDays = *serverClock;
        connection = std::move(c);
    }
    writeSessionRows(*connection, user, language, company);
    setSessionCompany(*connection, company);
    std::optional<ReaderPty> reader;
    if (a.flag("--reader-pty")) {
        reader.emplace();
        setReaderPort(*connection, reader->path());
    }

    const std::string path = findLibrary(a.option("--library"));
    QLibrary library(QString::fromStdString(path));
    if (!library.load()) throw std::runtime_error("cannot load " + path + ": " + library.errorString().toStdString());
    auto dbSync = reinterpret_cast<DBSyncFn>(library.resolve("DBSync"));
    auto exContrato = reinterpret_cast<ExContratoFn>(library.resolve("Ex_F_ContratoCambio"));
    auto libExit = reinterpret_cast<LibExitFn>(library.resolve("LibExit"));
    if (!dbSync || !exContrato || !libExit) {
        library.unload();
        throw std::runtime_error(path + " does not export DBSync, Ex_F_ContratoCambio and LibExit");
    }

    std::optional<ScriptPlayer> player;
    bool inLoop = false;
    if (!lines.empty()) {
        player.emplace(std::move(lines), QString::fromStdString(script.empty() ? "korva-host" : script),
                       connection.get());
        if (reader)
            player->setReaderPort(
                {[&](const QByteArray& b) { reader->write(b); }, [&] { return reader->pending(); }});
        app.setQuitOnLastWindowClosed(false);
    }
    int status = 0;
    try {
        // Started before DBSync: a window that the hand-over shows (an error form) meets the
        // script instead of waiting for a user.
        if (player)
            player->start([&] {
                if (inLoop) app.quit();
            });
        dbSync(0, reinterpret_cast<std::uintptr_t>(static_cast<db::Connection*>(connection.get())), 0);
        exContrato(0, modal ? 1 : 0);
        // What is left of the script, or the modeless screens until the user closes the last one.
        inLoop = true;
        if (player ? !player->finished() : !modal && anyWindowShown()) app.exec();
        inLoop = false;
        if (player && player->failed()) status = 1;
    } catch (const std::exception& e) {
        // The library lets no exception out; one that does is reported, not swallowed.
        std::cerr << "the library raised: " << e.what() << "\n";
        status = 1;
    }
    player.reset();
    libExit();
    if (!library.unload()) std::cerr << "cannot unload " << path << ": " << library.errorString().toStdString() << "\n";
    return status;
}

}  // namespace host
