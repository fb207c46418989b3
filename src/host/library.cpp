#include "host/library.h"

#include <QApplication>
#include <cmath>
#include <cstdlib>

#include "U_ContratoCambio.h"
#include "U_Datamodule_Library.h"
#include "U_Erro.h"
#include "U_KORVA.h"
#include "forms/C_FiltroGlobal2.h"
#include "forms/C_PesquisaGlobal.h"
#include "forms/C_PesquisaGlobal2.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/C_PesquisaGlobal5Report.h"
#include "forms/U_Listagem5.h"
#include "payment_modalities/modalidade/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modalities/regras/UDeDadosParaJSON.h"
#include "platform/db/errors.h"
#include "platform/text/format.h"
#include "platform/ui/form.h"
#include "platform/ui/guard.h"
#include "platform/ui/language.h"
#include "platform/ui/messages.h"

namespace host {

namespace {

// Every exception that no screen handles goes to the error form while it exists.
void installErrorHandler() {
    ui::setErrorHandler([](const std::exception& e) {
        if (F_Erro) F_Erro->Translate(nullptr, e);
        else ui::MessageDlg(QString::fromUtf8(e.what()), ui::MsgType::Error, ui::Buttons::Ok);
    });
}

// The screens that are the library's single instances, released by name in LibExit.
bool libraryWide(const ui::Form* f) {
    return f == F_Erro || f == F_PesquisaGlobal || f == F_PesquisaGlobal2 || f == F_PesquisaGlobal5 ||
           f == F_PesquisaGlobal5Report;
}

// Clears the global before its screen goes, so nothing reaches a screen being destroyed.
template <class T>
void release(T*& global) {
    if (T* f = global) {
        global = nullptr;
        ui::destroy(f);
    }
}

// When the host unloads the library, the kernel's single objects (the application object and the
// language dispatcher) go with the code that made them. Left alone while screens still exist:
// then the host skipped LibExit and may have destroyed its QApplication already.
struct Unload {
    ~Unload() {
        auto& app = ui::Application::instance();
        if (!app.forms().empty()) return;
        delete &app;
        delete &ui::LanguageDispatcher::main();
    }
} unload;

}  // namespace

bool loaded() { return DataModule_Library != nullptr; }

void load() {
    if (loaded()) return;
    auto& app = ui::Application::instance();
    // The search dialogs, in this order, before the error form.
    PesquisaGlobal();
    PesquisaGlobal2();
    PesquisaGlobal5();
    PesquisaGlobal5Report();
    if (!F_Erro) F_Erro = ui::create<TF_Erro>(&app);
    auto* dm = new TDataModule_Library(&app);
    DataModule_Library = dm;
    dm->DataModuleCreate();
    InstalaFiltroGlobal2();
    InstalaListagem5();
    InstalaModalidadesPagamento();
    // The short date format "dd/mm/yyyy" is the text layer's own, whatever the host's locale;
    // nothing process-wide is changed.
    installErrorHandler();
    // The boleto-registration field tables, kept from load to unload.
    CriaListasDeDadosParaJSON();
}

void dbSync(db::Connection* handle) {
    load();
    installErrorHandler();
    if (!handle) throw db::DatabaseError("O programa principal não entregou a conexão com o banco de dados.");
    db::Database& d = DataModule_Library->Database1;
    d.closeDatasets();
    d.close();
    d.adopt(handle);
    std::string lines = LeParametrosSessao();
    d.release();
    d.params().setText(lines);
    d.adopt(handle);
    DataModule_Library->siLangDispatcher_Main->setLanguage(int(parametroInteiro(d.params(), "LANGUAGE", 1)));
}

void openContractList(bool modal) {
    load();
    TF_ContratoCambio* screen = ui::createWith<TF_ContratoCambio>(&ui::Application::instance(),
                                                                  [](TF_ContratoCambio* f) { F_ContratoCambio = f; });
    // A modal list goes when its call returns, also when something failed on the way.
    struct Release {
        TF_ContratoCambio* screen;
        bool modal;
        ~Release() {
            if (modal) ui::destroy(screen);  // clears F_ContratoCambio
        }
    } release{screen, modal};

    const text::DateTime server = DataHoraServidor();
    const text::DateTime local = text::now();
    if (modal) {
        if (clocksDiffer(server, local))
            ui::MessageDlg(QString::fromUtf8(kClockWarning), ui::MsgType::Warning, ui::Buttons::Ok);
        else screen->ShowModal();
    } else {
        screen->Show();
    }
}

void libExit() {
    auto& app = ui::Application::instance();
    // Screens still open (modeless contract lists) go first: they use the data module.
    auto forms = app.forms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if (!libraryWide(*it)) ui::destroy(*it);
    // The search dialogs, before the error form.
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
    // The multiple-choice dialog would go only with the application object, which may outlive
    // the host's QApplication: it goes here with the others.
    release(F_PesquisaGlobal5Report);
    release(F_Erro);
    LiberaListasDeDadosParaJSON();
    ui::setErrorHandler(nullptr);
    if (TDataModule_Library* dm = DataModule_Library) {
        DataModule_Library = nullptr;
        delete dm;
    }
    // Whatever is left with the application object goes now too: the application object lives
    // in this library, which the host unloads next.
    app.freeAll();
}

bool clocksDiffer(text::DateTime server, text::DateTime local) {
    constexpr long long limit = 3LL * 60 * 60 * 1000;
    const long long ms = std::llround((server.days - local.days) * 86400000.0);
    return ms > limit || ms < -limit;
}

}  // namespace host
