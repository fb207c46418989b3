// The generation-5 list's filter button with the real filter dialog: criteria kept from one
// filter to the next, and the list filtered in the database.
#include <gtest/gtest.h>

#include "forms/C_EntryGrid5.h"
#include "forms/C_FiltroGlobal2.h"
#include "grid5_fixture.h"
#include "platform/ui/testing/scripted.h"

namespace {

class TF_ListaFiltro : public TF_EntryGrid5 {
public:
    explicit TF_ListaFiltro(QObject* owner) : TF_EntryGrid5(owner, "TF_ListaFiltro") {
        MainTable.setSql(
            "SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE5\n/* Clausula WHERE */\n"
            "/* Clausula ORDER BY */\nORDER BY CODIGO\n");
    }
};

TEST(FiltroLista5, TheFilterButtonRunsTheDialogAndKeepsItsCriteria) {
    grid5test::Base5Database data;
    data.host.setUser("LIVRE");
    InstalaFiltroGlobal2();
    TF_ListaFiltro* screen = ui::create<TF_ListaFiltro>(nullptr);
    screen->Show();
    ui::testkit::processEvents();
    ASSERT_EQ(screen->MainTable.recordCount(), 3);

    ui::testkit::ScriptedModal modal;
    modal.then(
        [&](ui::Form& f) {
            auto& dlg = static_cast<TF_FiltroGlobal2&>(f);
            EXPECT_EQ(dlg.CampoDefault, "CODIGO");
            dlg.B_Insere->Click();
            db::Dataset& c = dlg.Criterios();
            c.edit();
            c.fieldByName("operador").setAsString("MAIOR");
            c.fieldByName("valor1").setAsString("1");
            c.post();
            dlg.B_OK->Click();
        },
        "TF_FiltroGlobal2");
    // The second dialog starts with the criterion confirmed in the first.
    modal.then(
        [&](ui::Form& f) {
            auto& dlg = static_cast<TF_FiltroGlobal2&>(f);
            ASSERT_EQ(dlg.Criterios().recordCount(), 1);
            EXPECT_EQ(dlg.DBComboBox2->currentText(), "MAIOR");
            dlg.B_Cancela->Click();
        },
        "TF_FiltroGlobal2");
    screen->B_Filtro->Click();
    EXPECT_EQ(screen->MainTable.recordCount(), 2);
    EXPECT_EQ(screen->Q_Criterio_Filtro2.recordCount(), 1);
    screen->B_Filtro->Click();
    EXPECT_EQ(screen->MainTable.recordCount(), 2);
    EXPECT_EQ(screen->F_FiltroGlobal2, nullptr);
    ui::destroy(screen);
    entrygrid5::setFiltroFactory({});
}

}  // namespace
