#pragma once
// The payment-modality screen on the demo database, reached as a user reaches it: the title
// shown by the title detail, and from its tab "Modalidade Pagamento" one of its rows, or a new
// one, opened on the modality screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "U_Titulo_Pagar_Detalhe.h"
#include "payables/tests/titulo_fixture.h"
#include "payment_modalities/modalidade/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payment_modalities/modalidade/tela_modalidade.h"
#include "platform/ui/testing/scripted.h"

class TelaModalidadeNaBaseDemo : public TituloNaBaseDemo {
protected:
    void SetUp() override {
        TituloNaBaseDemo::SetUp();
        InstalaModalidadesPagamento();
    }
    void TearDown() override {
        TituloNaBaseDemo::TearDown();
        modalidade::RegistraTelaModalidade({});
    }
    TF_Titulo_Pagar_Detalhe_Modalidade& modal() { return *F_Titulo_Pagar_Detalhe_Modalidade; }
    db::Query& linhas() { return tela().Q_Titulo_Modalidade; }
    std::string campo(const char* c) { return linhas().fieldByName(c).value().toString(); }
    std::string sql(const std::string& s) { return host.value(s).toString(); }

    // Shows the title, for alteration or (altera false) only shown, runs `durante` and closes it,
    // its changes discarded.
    void mostraTitulo(std::int64_t titulo, const std::function<void()>& durante, bool altera = true) {
        abre(titulo);
        ui::testkit::ScriptedModal detalhe;
        detalhe.then(
            [&](ui::Form&) {
                durante();
                if (!tela().modalFinished()) {
                    if (q().inEditMode()) q().cancel();
                    tela().Close();
                    ui::testkit::processEvents();
                }
            },
            "TF_Titulo_Pagar_Detalhe");
        tela().AtivaOuDesativa = altera;
        if (altera) tela().AlteraRegistro(q());
        else tela().ShowModal();
        ASSERT_EQ(detalhe.shownCount(), 1);
    }

    // From the shown title, the modality screen on the row `id` (a new row when 0): runs `durante`
    // there and closes it, the row's changes discarded.
    void naModalidade(std::int64_t id, const std::function<void()>& durante) {
        ui::testkit::ScriptedModal m;
        m.then(
            [&](ui::Form&) {
                durante();
                if (!modal().modalFinished()) {
                    if (linhas().inEditMode()) linhas().cancel();
                    modal().Close();
                    ui::testkit::processEvents();
                }
            },
            "TF_Titulo_Pagar_Detalhe_Modalidade");
        if (id) {
            ASSERT_TRUE(linhas().locate("ID_TITULO_PAGAR_MODALIDADE", text::Variant(double(id))));
            tela().SpeedButton2Click(tela().SpeedButton2);
        } else {
            tela().SpeedButton1->SetEnabled(true);
            tela().SpeedButton1Click(tela().SpeedButton1);
        }
        EXPECT_EQ(m.shownCount(), 1);
    }

    void naTela(std::int64_t titulo, std::int64_t id, const std::function<void()>& durante, bool altera = true) {
        mostraTitulo(
            titulo, [&] { naModalidade(id, durante); }, altera);
    }
};
