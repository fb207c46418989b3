#pragma once
// The library's single data module: the database every query runs on and the language dispatcher.
//
// Database1 normally holds the host's connection (adopted in DBSync, never closed here). When a
// query needs the database before the host handed one over, Database1 opens a connection of its
// own from the deployment settings (see ConexaoPropria below); none of them has a built-in value.
#include "platform/db/database.h"
#include "platform/db/query.h"

#include <QObject>
#include <QString>
#include <memory>
#include <string>

namespace ui {
class LanguageDispatcher;
}

// Where the library's own connection goes and how it enables its database role. Read from the
// environment first (KORVA_CAMBIO_SERVER, KORVA_CAMBIO_USER, KORVA_CAMBIO_PASSWORD,
// KORVA_CAMBIO_ROLE_PASSWORD), then from the INI file named by KORVA_CAMBIO_SETTINGS or, when that
// is unset, "cambio.ini" beside the host executable (section [connection]: server, user, password,
// role_password). The server is the stand-in database file. The file holds passwords: one that is
// another user's, or that others may read or write, is refused (db::DatabaseError saying so and
// that "chmod 600" mends it).
struct ConexaoPropria {
    std::string servidor;
    std::string usuario;
    std::string senha;
    std::string senhaPapel;

    static ConexaoPropria leConfiguracao();
};

class TDataModule_Library : public QObject {
public:
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    // Database name "Data_Base"; holds the host's connection between DBSync and LibExit.
    db::Database Database1{"Data_Base"};
    ui::LanguageDispatcher* siLangDispatcher_Main = nullptr;

    // The grid texts file. Our grid has no localizer of its own to load it into: the module only
    // records that the file was found (and which language of it would be used).
    struct Localizer {
        bool active = false;
        QString fileName;
        int languageIndex = 0;
    } cxLocalizer;

    // Looks for "traducaodevexpress.ini" beside the host executable.
    void DataModuleCreate();
    // Runs after Database1 opened its own connection: role, session settings, default company.
    void Database1AfterConnect();
};

// Set while the data module exists (from load to LibExit).
extern TDataModule_Library* DataModule_Library;

// The database "Data_Base" of the data module; every query and routine of the library runs on it.
db::Database* DataBase();

// The parameter lines a database starts with; DBSync replaces them by the host's.
text::StringList parametrosPadrao();

// The number a parameter line holds, `fallback` when it is missing or not a whole number.
std::int64_t parametroInteiro(const text::StringList& params, std::string_view name, std::int64_t fallback);
