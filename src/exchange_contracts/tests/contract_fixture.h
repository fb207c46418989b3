#pragma once
// The fixture of the contract screens' tests: the contract list and its detail screen on a
// stand-in host database that the test seeds first, with the message boxes, modal showings and
// errors scripted. A test seeds the host, then calls abreContratos; one on the demo database
// hands the fixture its host options.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "U_ContratoCambio.h"
#include "U_ContratoCambioDetalhe.h"
#include "U_Datamodule_Library.h"
#include "forms/C_PesquisaGlobal5.h"
#include "host_database.h"
#include "platform/ui/testing/scripted.h"

namespace exchange_contracts::fixture {

// Before the fixture's members: the test kit's own scripted services come first.
struct App {
    App() { ui::testkit::ensureApp(); }
};

class ContractFixture : public ::testing::Test {
protected:
    ContractFixture() = default;
    explicit ContractFixture(const testsupport::HostOptions& host) : host_(host) {}

    // What the list reads when it opens: the contracts issued in the period for `empresa` (0:
    // every company the user has; otherwise also the company chosen in the list's company box),
    // with the host's clock fixed at `relogio` (none: the machine's own).
    struct Lista {
        int empresa = 0;
        text::DateTime de = testsupport::date(2026, 1, 1);
        text::DateTime ate = testsupport::date(2026, 12, 31);
        std::optional<text::DateTime> relogio = testsupport::date(2026, 3, 10, 14, 0);
    };

    // On 10/03/2026 at 14:00: the library's module on the host database, the search dialog, the
    // list with its detail screen, and the list's contracts of 2026 for `empresa`.
    void abreContratos(int empresa) { abreContratos(Lista{.empresa = empresa}); }
    void abreContratos(const Lista& lista) {
        if (lista.relogio) host_.setClock(*lista.relogio);
        module_ = std::make_unique<TDataModule_Library>();
        DataModule_Library = module_.get();
        module_->Database1.adopt(&host_.connection());
        F_PesquisaGlobal5 = ui::create<TF_PesquisaGlobal5>(nullptr);
        lista_ = ui::createWith<TF_ContratoCambio>(nullptr, [](TF_ContratoCambio* f) { F_ContratoCambio = f; });
        detalhe_ = lista_->F_ContratoCambioDetalhe;
        lista_->Q_Empresa.open();
        if (lista.empresa != 0) lista_->Q_Empresa.locate("CODIGO_EMPRESA", lista.empresa);
        setSearchParams(lista_->MainTable, lista.empresa, lista.de, lista.ate, TipoPeriodo::Emissao);
        lista_->MainTable.open();
    }

    void TearDown() override {
        ui::destroy(lista_);
        ui::destroy(F_PesquisaGlobal5);
        module_.reset();
    }

    App app_;
    testsupport::HostDatabase host_;
    std::unique_ptr<TDataModule_Library> module_;
    TF_ContratoCambio* lista_ = nullptr;
    TF_ContratoCambioDetalhe* detalhe_ = nullptr;
    ui::testkit::ScriptedMessages boxes_;
    ui::testkit::ScriptedModal modal_;
    ui::testkit::ErrorRecorder errors_;
};

}  // namespace exchange_contracts::fixture
