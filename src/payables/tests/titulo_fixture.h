#pragma once
// What the title detail's screen tests share: the demo database on the data module, the scripted
// message service, and a title list made hidden as the contract flows make it, its Q_TituloPagar
// opened on one title.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "U_Datamodule_Library.h"
#include "U_Titulo_Pagar.h"
#include "host_database.h"
#include "platform/ui/testing/scripted.h"

class TituloNaBaseDemo : public ::testing::Test {
protected:
    void SetUp() override {
        ui::testkit::ensureApp();
        mensagens = std::make_unique<ui::testkit::ScriptedMessages>();
        module_ = std::make_unique<TDataModule_Library>();
        DataModule_Library = module_.get();
        module_->Database1.adopt(&host.connection());
        host.setCompany(1);
    }
    void TearDown() override {
        if (lista) ui::destroy(lista);
        F_Titulo_Pagar = nullptr;
        module_.reset();
    }
    void criaLista() {
        if (!lista) lista = ui::createWith<TF_Titulo_Pagar>(nullptr, [](TF_Titulo_Pagar* f) { F_Titulo_Pagar = f; });
    }
    TF_Titulo_Pagar_Detalhe& tela() { return *lista->Detalhe; }
    db::Query& q() { return lista->Q_TituloPagar; }
    // Q_TituloPagar open on the title `chave`, which must come back.
    void abre(std::int64_t chave) {
        criaLista();
        q().close();
        q().paramByName("CHAVE").setAsInteger(chave);
        q().paramByName("EMPRESA").setAsInteger(0);
        for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q().paramByName(p).setAsString("S");
        q().open();
        ASSERT_EQ(q().rowCount(), 1) << chave;
    }

    // Shows the title for alteration, running `durante` while it is shown; a screen the case left
    // open goes with its changes discarded.
    void mostra(std::int64_t chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& durante) {
        abre(chave);
        ui::testkit::ScriptedModal modal;
        modal.then(
            [&](ui::Form&) {
                durante(tela());
                if (!tela().modalFinished()) {
                    if (q().inEditMode()) q().cancel();
                    tela().Close();
                    ui::testkit::processEvents();
                }
            },
            "TF_Titulo_Pagar_Detalhe");
        tela().AtivaOuDesativa = true;
        tela().AlteraRegistro(q());
        ASSERT_EQ(modal.shownCount(), 1);
    }

    testsupport::HostDatabase host{testsupport::HostOptions{true}};
    std::unique_ptr<TDataModule_Library> module_;
    TF_Titulo_Pagar* lista = nullptr;
    // Made after the application, which installs its own service under every test.
    std::unique_ptr<ui::testkit::ScriptedMessages> mensagens;
};
