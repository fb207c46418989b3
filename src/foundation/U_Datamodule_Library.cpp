#include "U_Datamodule_Library.h"

#include <stdexcept>

TDataModule_Library* DataModule_Library = nullptr;

TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner) {
    setObjectName("DataModule_Library");
}

TDataModule_Library::~TDataModule_Library() {
    if (DataModule_Library == this) DataModule_Library = nullptr;
}

void TDataModule_Library::DataModuleCreate() {}

db::Database* DataBase() {
    if (!DataModule_Library) throw std::logic_error("the library's data module does not exist");
    return &DataModule_Library->Database1;
}
