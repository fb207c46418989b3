#pragma once
// The library's root screens made on a host database, as the host makes them: the data module on
// its connection and the four screens that make every other screen and editor they own.
#include <memory>
#include <vector>

#include "U_ContratoCambio.h"
#include "U_Datamodule_Library.h"
#include "U_MovimentoContratoCambio.h"
#include "U_Titulo_Pagar.h"
#include "host_database.h"
#include "payment_modalities/banco/U_Banco.h"
#include "platform/ui/testing/scripted.h"

class LibraryScreens {
public:
    explicit LibraryScreens(testsupport::HostDatabase& host) {
        messages_ = std::make_unique<ui::testkit::ScriptedMessages>();
        module = std::make_unique<TDataModule_Library>();
        DataModule_Library = module.get();
        module->Database1.adopt(&host.connection());
        screens_.push_back(ui::createWith<TF_ContratoCambio>(nullptr, [](TF_ContratoCambio* f) { F_ContratoCambio = f; }));
        screens_.push_back(ui::create<TF_MovimentoContratoCambio>(nullptr));
        screens_.push_back(ui::createWith<TF_Titulo_Pagar>(nullptr, [](TF_Titulo_Pagar* f) { F_Titulo_Pagar = f; }));
        screens_.push_back(ui::createWith<TF_Banco>(nullptr, [](TF_Banco* f) { F_Banco = f; }));
    }
    ~LibraryScreens() {
        for (auto it = screens_.rbegin(); it != screens_.rend(); ++it) ui::destroy(*it);
        F_ContratoCambio = nullptr;
        F_Titulo_Pagar = nullptr;
        F_Banco = nullptr;
        module.reset();
        DataModule_Library = nullptr;
    }
    LibraryScreens(const LibraryScreens&) = delete;
    LibraryScreens& operator=(const LibraryScreens&) = delete;

    std::unique_ptr<TDataModule_Library> module;

private:
    std::unique_ptr<ui::testkit::ScriptedMessages> messages_;
    std::vector<ui::Form*> screens_;
};
