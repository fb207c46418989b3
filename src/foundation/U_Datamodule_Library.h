#pragma once
// The library's single data module: the database every query runs on and the language dispatcher.
#include <QObject>
#include <memory>

#include "platform/db/database.h"

namespace ui {
class LanguageDispatcher;
}

class TDataModule_Library : public QObject {
public:
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    // Database name "Data_Base"; holds the host's connection between DBSync and LibExit.
    db::Database Database1{"Data_Base"};
    ui::LanguageDispatcher* siLangDispatcher_Main = nullptr;

    void DataModuleCreate();
};

// Set while the data module exists (from load to LibExit).
extern TDataModule_Library* DataModule_Library;

// The database "Data_Base" of the data module; every query and routine of the library runs on it.
db::Database* DataBase();
