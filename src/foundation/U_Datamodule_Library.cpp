#include "U_Datamodule_Library.h"

#include "hostdb/host_connection.h"
#include "hostdb/server/server_connection.h"
#include "platform/db/query.h"
#include "platform/text/trim.h"
#include "platform/ui/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <charconv>
#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

TDataModule_Library* DataModule_Library = nullptr;

namespace {

std::string setting(const char* env, QSettings* file, const char* key) {
    QByteArray v = qgetenv(env);
    if (!v.isEmpty()) return v.toStdString();
    if (file) return file->value(QStringLiteral("connection/") + QLatin1String(key)).toString().toStdString();
    return {};
}

// The settings file holds passwords: one that another user may read or change, or that is
// another user's, is not used at all.
void exigeArquivoPrivado(const QString& path) {
    const std::string file = QFileInfo(path).absoluteFilePath().toStdString();
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        throw db::DatabaseError("O arquivo de configuração " + file + " não pode ser lido.");
    if (st.st_uid != ::geteuid())
        throw db::DatabaseError("O arquivo de configuração " + file +
                                " pertence a outro usuário e não foi usado, pois guarda senhas. Use um arquivo seu, "
                                "que só você possa ler e alterar (chmod 600 " +
                                file + ").");
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw db::DatabaseError("O arquivo de configuração " + file +
                                " pode ser lido ou alterado por outros usuários e não foi usado, pois guarda senhas. "
                                "Deixe-o só para o seu dono: chmod 600 " +
                                file);
}

// Opens the library's own connection; the settings say where. Messages never carry a secret.
std::unique_ptr<db::Connection> abreConexaoPropria(db::Database& db) {
    ConexaoPropria c = ConexaoPropria::leConfiguracao();
    if (c.servidor.empty() || c.usuario.empty())
        throw db::DatabaseError(
            "A conexão própria da biblioteca não está configurada (servidor e usuário: KORVA_CAMBIO_SERVER e "
            "KORVA_CAMBIO_USER, ou o arquivo cambio.ini).");
    // A server takes the login user and the password of the settings; its URI carries neither secret.
    if (hostdb::server::isServerUri(c.servidor)) {
        auto server = hostdb::server::ServerConnection::open(c.servidor, c.senha, c.usuario);
        // Made again after a loss, the connection is a new session: its role, numeric characters and company again.
        server->setOnReconnect([&db](hostdb::server::ServerConnection&) {
            if (db.afterConnect) db.afterConnect(db);
        });
        return server;
    }
    if (!std::filesystem::exists(c.servidor))
        throw db::DatabaseError("O banco de dados " + c.servidor + " não existe.");
    std::string user = c.usuario;
    for (char& ch : user)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    // The stand-in database has no passwords of its users; a real driver takes c.senha here.
    return hostdb::HostConnection::open(c.servidor, user);
}

}  // namespace

ConexaoPropria ConexaoPropria::leConfiguracao() {
    std::unique_ptr<QSettings> file;
    QString path = qEnvironmentVariable("KORVA_CAMBIO_SETTINGS");
    if (path.isEmpty() && QCoreApplication::instance())
        path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("cambio.ini"));
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        exigeArquivoPrivado(path);
        file = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    ConexaoPropria c;
    c.servidor = setting("KORVA_CAMBIO_SERVER", file.get(), "server");
    c.usuario = setting("KORVA_CAMBIO_USER", file.get(), "user");
    c.senha = setting("KORVA_CAMBIO_PASSWORD", file.get(), "password");
    c.senhaPapel = setting("KORVA_CAMBIO_ROLE_PASSWORD", file.get(), "role_password");
    return c;
}

text::StringList parametrosPadrao() {
    return {"NET PROTOCOL=TNS",          "OPEN MODE=READ/WRITE", "SCHEMA CACHE SIZE=8",
            "LANGDRIVER=BLLT1PT0",       "SQLQRYMODE=SERVER",    "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
            "SCHEMA CACHE TIME=-1",      "MAX ROWS=-1",          "BATCH COUNT=200",
            "ENABLE SCHEMA CACHE=FALSE", "SCHEMA CACHE DIR=",    "ENABLE BCD=FALSE",
            "ENABLE INTEGERS=FALSE",     "LIST SYNONYMS=NONE",   "ROWSET SIZE=20",
            "BLOBS TO CACHE=6144",       "BLOB SIZE=8192",       "DEFAULT COMPANY=1"};
}

std::int64_t parametroInteiro(const text::StringList& params, std::string_view name, std::int64_t fallback) {
    if (params.indexOfName(name) < 0) return fallback;
    std::string v(text::trim(params.value(name)));
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return fallback;
    return n;
}

TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner) {
    setObjectName("DataModule_Library");
    siLangDispatcher_Main = &ui::LanguageDispatcher::main();
    Database1.params() = parametrosPadrao();
    Database1.setConnectionFactory(&abreConexaoPropria);
    Database1.afterConnect = [this](db::Database&) { Database1AfterConnect(); };
}

TDataModule_Library::~TDataModule_Library() {
    if (DataModule_Library == this) DataModule_Library = nullptr;
}

void TDataModule_Library::DataModuleCreate() {
    cxLocalizer = {};
    if (!QCoreApplication::instance()) return;
    QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
    if (!QFileInfo::exists(file)) return;
    cxLocalizer.fileName = file;
    cxLocalizer.languageIndex = 1;
    cxLocalizer.active = true;
}

void TDataModule_Library::Database1AfterConnect() {
    std::string senhaPapel = ConexaoPropria::leConfiguracao().senhaPapel;
    if (senhaPapel.empty())
        throw db::DatabaseError(
            "A senha do papel KORVA_USER não está configurada (KORVA_CAMBIO_ROLE_PASSWORD ou o arquivo cambio.ini).");
    db::Query q(&Database1);
    // The password goes as a bound value, never into the statement's text.
    q.setSql("BEGIN DBMS_SESSION.SET_ROLE(:papel); END;");
    q.paramByName("papel").setAsString("KORVA_USER IDENTIFIED BY " + senhaPapel);
    q.execSql();
    q.paramByName("papel").clear();
    q.setSql("BEGIN KORVA.SET_NLS_PARAMETERS; END;");
    q.execSql();
    q.setSql("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;");
    q.paramByName("empresa").setAsFloat(double(parametroInteiro(Database1.params(), "DEFAULT COMPANY", 1)));
    q.execSql();
}

db::Database* DataBase() {
    if (!DataModule_Library) throw std::logic_error("the library's data module does not exist");
    return &DataModule_Library->Database1;
}
