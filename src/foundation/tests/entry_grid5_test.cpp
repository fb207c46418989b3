// The generation-5 list base: denials and toolbar on the stand-in database, filter memory,
// the listing's title and the title sorts.
#include <gtest/gtest.h>

#include "forms/C_DetailGrid5.h"
#include "forms/C_EntryGrid5.h"
#include "grid5_fixture.h"
#include "platform/ui/grid.h"
#include "platform/ui/language.h"
#include "platform/ui/testing/scripted.h"

#include <QLayout>
#include <functional>

namespace {

using ui::testkit::ScriptedMessages;

class TF_TesteLista : public TF_EntryGrid5 {
public:
    explicit TF_TesteLista(QObject* owner) : TF_EntryGrid5(owner, "TF_TesteLista") {
        setObjectName("F_TesteLista");
        setWindowTitle("Bancos");
        DBGrid1 = new ui::DBGrid(this, "DBGrid1");
        ClientLayout->addWidget(DBGrid1);
        MainTable.setSql("SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE5\n/* Clausula WHERE */\n");
    }
    ui::DBGrid* DBGrid1;
};

// A filter dialog standing in for the real one: it records what it received and, when told,
// confirms with a criterion of its own.
class FakeFiltro : public TF_FiltroGlobal2_Base {
public:
    // The five columns are declared up front because the screen copies its remembered criteria
    // into this table before Filtro runs. seen points to the test's vector, which outlives the
    // dialog.
    FakeFiltro(bool ok, std::vector<std::string>* seen) : ok_(ok), seen_(seen) {
        for (const char* c : {"conector", "campo", "operador", "valor1", "valor2"})
            criterios_.declareField(c, db::FieldClass::String, 40);
    }
    db::Dataset& Criterios() override { return criterios_; }
    // Records the criteria handed over, then adds one of its own. The row is added even when the
    // answer is false, so a cancelled dialog does hold a change that the screen has to ignore.
    bool Filtro(db::Query&) override {
        seen_->clear();
        for (criterios_.first(); !criterios_.eof(); criterios_.next())
            seen_->push_back(criterios_.fieldByName("campo").asString() + criterios_.fieldByName("valor1").asString());
        criterios_.append();
        criterios_.fieldByName("conector").setAsString("E");
        criterios_.fieldByName("campo").setAsString("NOME");
        criterios_.fieldByName("operador").setAsString("=");
        // The value is the number of criteria received, which makes each row tell its origin: the
        // first dialog gets none and adds NOME0, and one that receives that row adds NOME1.
        criterios_.fieldByName("valor1").setAsString(std::to_string(seen_->size()));
        criterios_.post();
        return ok_;
    }

private:
    db::MemTable criterios_;
    bool ok_;
    std::vector<std::string>* seen_;
};

class EntryGrid5 : public ::testing::Test {
protected:
    void SetUp() override { screen = ui::create<TF_TesteLista>(nullptr); }
    // The factory, the listing step and the language are not part of the screen and would carry
    // over to the next test. The hooks also capture locals of the test that set them.
    void TearDown() override {
        ui::destroy(screen);
        entrygrid5::setFiltroFactory({});
        entrygrid5::setListagem({});
        ui::LanguageDispatcher::main().setLanguage(1);
    }
    // The user is set first because the toolbar takes the denials on each showing.
    void show(const char* user) {
        data.host.setUser(user);
        screen->Show();
        ui::testkit::processEvents();
    }

    grid5test::Base5Database data;
    TF_TesteLista* screen = nullptr;
    ScriptedMessages boxes;
};

TEST_F(EntryGrid5, DenialsDriveTheToolbarOnEachShowing) {
    struct Case {
        const char* user;
        bool empty;
        bool novo, altera, exclui;
    };
    // Unlike the generation-2 list, an empty list disables the change and delete buttons here.
    // SEM_INCLUIR runs on an empty list, so its altera and exclui are false for want of rows and
    // not by denial.
    const Case cases[] = {
        {"LIVRE", false, true, true, true},
        {"SEM_EXCLUIR", false, true, true, false},
        {"SEM_INCLUIR", true, false, false, false},
        {"SEM_ALTERAR", false, true, true, true},  // the detail screen opens view-only instead
        {"NULOS", false, true, true, true},
        {"LIVRE", true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + (c.empty ? " empty" : " rows"));
        // Closed and given a new first line, so that the showing opens the table with this case's
        // rows.
        screen->MainTable.close();
        screen->MainTable.sql().set(0, c.empty ? "SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE5 WHERE 1 = 0"
                                               : "SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE5");
        show(c.user);
        EXPECT_EQ(screen->B_Novo->Enabled(), c.novo);
        EXPECT_EQ(screen->Novo1->Enabled(), c.novo);
        EXPECT_EQ(screen->B_Altera->Enabled(), c.altera);
        EXPECT_EQ(screen->Altera1->Enabled(), c.altera);
        EXPECT_EQ(screen->B_Exclui->Enabled(), c.exclui);
        EXPECT_EQ(screen->Exclui1->Enabled(), c.exclui);
        // Printing follows the rows alone: no denial in the table changes it.
        EXPECT_EQ(screen->B_Print->Enabled(), !c.empty);
        screen->Close();
    }
}

TEST_F(EntryGrid5, ShowingOpensTheMainTableOnlyWhenEveryParameterHasAValue) {
    // given sets the parameter values and may be empty. opens tells whether showing must open the
    // table, and rows is 0 where it stays closed.
    struct Case {
        const char* what;
        const char* sql;
        std::function<void(db::Query&)> given;
        bool opens;
        int rows;
    };
    // A parameter explicitly set to null counts as given: NVL(:DE, 1) then yields 1 and all three
    // rows come back. A single parameter left unset keeps the table closed.
    const Case cases[] = {
        {"no parameter", "SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE5", {}, true, 3},
        {"every parameter given",
         "SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE5 WHERE CODIGO >= :DE AND CODIGO <= :ATE",
         [](db::Query& q) {
             q.paramByName("DE").setAsInteger(2);
             q.paramByName("ATE").setAsInteger(3);
         },
         true, 2},
        {"a null given", "SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE5 WHERE NVL(:DE, 1) <= CODIGO",
         [](db::Query& q) { q.paramByName("DE").setValue({}); }, true, 3},
        {"one parameter not given",
         "SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE5 WHERE CODIGO >= :DE AND CODIGO <= :ATE",
         [](db::Query& q) { q.paramByName("DE").setAsInteger(2); }, false, 0},
        {"none given", "SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE5 WHERE CODIGO = :CODIGO", {}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::Query& q = screen->MainTable;
        q.sql().clear();  // no value carried over from the case before
        q.setSql(c.sql);
        // Calling an empty std::function throws, so cases without values skip this step.
        if (c.given) c.given(q);
        int opens = 0;
        q.events.beforeOpen = [&](db::Dataset&) { ++opens; };
        show("LIVRE");
        EXPECT_EQ(opens, c.opens ? 1 : 0);
        EXPECT_EQ(q.active(), c.opens);
        // The count is read only when the table was opened. A closed one stands for 0 rows.
        EXPECT_EQ(c.opens ? q.recordCount() : 0, c.rows);
        // the toolbar follows the list either way
        EXPECT_TRUE(screen->B_Novo->Enabled());
        EXPECT_EQ(screen->B_Altera->Enabled(), c.rows > 0);
        EXPECT_EQ(screen->B_Print->Enabled(), c.rows > 0);
        // The handler refers to the counter of this pass, so it is removed before the counter goes
        // out of scope.
        q.events.beforeOpen = {};
        screen->Close();
    }
}

TEST_F(EntryGrid5, DeletingTheLastRowDisablesAlterAndDelete) {
    screen->MainTable.sql().set(0, "SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE5 WHERE CODIGO = 1");
    show("LIVRE");
    ASSERT_TRUE(screen->B_Exclui->Enabled());
    // The buttons must react to the deletion itself, as no new showing takes place between the two
    // checks.
    screen->MainTable.deleteRecord();
    EXPECT_FALSE(screen->B_Exclui->Enabled());
    EXPECT_FALSE(screen->B_Altera->Enabled());
    EXPECT_FALSE(screen->Imprime1->Enabled());
    // The deletion is still only in the cache. Cancelling drops it before the screen closes.
    screen->MainTable.cancelUpdates();
    screen->Close();
}

TEST_F(EntryGrid5, FilterCriteriaKeptAfterOkUnchangedAfterCancelLostOnClose) {
    std::vector<std::string> seen;
    bool ok = true;
    // ok is captured by reference and read when a dialog is created, so changing the variable
    // decides how the next click ends.
    entrygrid5::setFiltroFactory([&](TF_EntryGrid5&) { return std::make_unique<FakeFiltro>(ok, &seen); });
    show("LIVRE");
    screen->B_Filtro->Click();
    EXPECT_TRUE(seen.empty());
    // The criterion added by the dialog was copied back to the screen after OK, and the pointer to
    // the dialog is cleared once it has finished.
    EXPECT_EQ(screen->Q_Criterio_Filtro2.recordCount(), 1);
    EXPECT_EQ(screen->F_FiltroGlobal2, nullptr);

    ok = false;
    // The cancelled dialog still receives the remembered criterion. It adds a second row to its
    // own table, but the screen keeps one.
    screen->Filtro1->Click();
    EXPECT_EQ(seen, std::vector<std::string>{"NOME0"});
    EXPECT_EQ(screen->Q_Criterio_Filtro2.recordCount(), 1);  // cancelled: not copied back

    ok = true;
    screen->B_Filtro->Click();
    // Only NOME0 arrives, which shows that the row added by the cancelled dialog was not kept.
    // This OK then brings the count to two.
    EXPECT_EQ(seen, std::vector<std::string>{"NOME0"});
    EXPECT_EQ(screen->Q_Criterio_Filtro2.recordCount(), 2);

    screen->Close();
    // The same screen object is shown again, so the empty criteria below come from the closing and
    // not from a new form.
    show("LIVRE");
    screen->B_Filtro->Click();
    EXPECT_TRUE(seen.empty());
    screen->Close();
}

TEST_F(EntryGrid5, ListingTitleAndMissingParts) {
    show("LIVRE");
    screen->B_Print->Click();  // no view set: nothing happens (any box fails the test)

    screen->Grid = screen->DBGrid1;
    // With a view set but no listing step installed, the click must bring up exactly this message.
    boxes.answer(ui::mrOk, "Listagem não disponível.");
    screen->B_Print->Click();

    std::vector<std::pair<QObject*, QString>> listed;
    entrygrid5::setListagem([&](QObject* v, const QString& t) { listed.emplace_back(v, t); });
    const std::pair<int, const char*> titles[] = {{1, "Listagem Bancos"}, {2, "ListadoBancos"}, {3, "ReportBancos"}};
    for (const auto& [language, title] : titles) {
        // The title is made at the moment of the click, so a language change takes effect without
        // showing the screen again.
        ui::LanguageDispatcher::main().setLanguage(language);
        screen->Imprime1->Click();
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed.back().first, screen->DBGrid1);
        EXPECT_EQ(listed.back().second, title);
    }
    screen->Close();
}

// On a grid-suite view a title click focuses its column and sorts by it, ascending first; the
// next click on the same column turns the order, a click on another column starts it again.
TEST_F(EntryGrid5, AViewsTitleClicksAlternateTheOrderOfTheFocusedColumn) {
    show("LIVRE");
    auto& q = screen->MainTable;
    ui::DBGrid& view = *screen->DBGrid1;
    // The view needs the data source first: the click helper finds its column through the fields
    // of the dataset behind the view.
    view.setDataSource(screen->DS_MainTable);
    screen->LigaCliqueTituloCxGrid(view, q);
    // Finds the column by field name, emits the header's click signal and checks that the focus
    // moved to that column. The order of the next click depends on that focus.
    auto click = [&](const char* field) {
        int column = -1;
        for (int c = 0; c < view.model()->columnCount(); ++c)
            if (view.datasetModel().fieldAt(c) && view.datasetModel().fieldAt(c)->name() == field) column = c;
        ASSERT_GE(column, 0) << field;
        emit view.horizontalHeader()->sectionClicked(column);
        EXPECT_EQ(view.currentIndex().column(), column);
    };
    // Reads the SQL on every call, so each check sees the ORDER BY written by the latest click.
    auto last = [&] { return q.sql()[q.sql().count() - 1]; };
    click("VALOR");
    EXPECT_EQ(last(), "ORDER BY \"VALOR\" ASC");
    // The row position after a sort is not assumed. Going to the first row shows which record
    // leads: code 1 has the lowest VALOR and code 3 the highest.
    q.first();
    EXPECT_EQ(q.fieldByName("CODIGO").asInteger(), 1);
    click("VALOR");
    EXPECT_EQ(last(), "ORDER BY \"VALOR\" DESC");
    q.first();
    EXPECT_EQ(q.fieldByName("CODIGO").asInteger(), 3);
    EXPECT_TRUE(view.horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // The last order was descending on VALOR. A different column does not inherit it and starts
    // ascending.
    click("NOME");
    EXPECT_EQ(last(), "ORDER BY \"NOME\" ASC");
    screen->Close();
}

TEST_F(EntryGrid5, TitleSortsReorderTheList) {
    show("LIVRE");
    auto& q = screen->MainTable;
    screen->CliqueTitulo(q, "NOME");
    q.first();
    EXPECT_EQ(q.fieldByName("NOME").asString(), "Banco Sul");
    // The last argument asks for descending order: true puts code 3 first, and false further down
    // brings code 1 back to the top.
    screen->CliqueTituloCxGrid(q, "VALOR", true);
    EXPECT_EQ(q.sql()[q.sql().count() - 1], "ORDER BY \"VALOR\" DESC");
    q.first();
    EXPECT_EQ(q.fieldByName("CODIGO").asInteger(), 3);
    screen->CliqueTituloCxGrid(q, "VALOR", false);
    q.first();
    EXPECT_EQ(q.fieldByName("CODIGO").asInteger(), 1);
    // Three sorts have rewritten the SQL by now. The WHERE marker must be there exactly once,
    // neither lost nor doubled.
    int markers = 0;
    for (const auto& l : q.sql()) markers += l == "/* Clausula WHERE */";
    EXPECT_EQ(markers, 1);
    EXPECT_TRUE(screen->B_Exclui->Enabled());
    screen->Close();
}

// Both bases build the same toolbar panel; each has its own buttons, in order, with their
// captions and hints (a separator counts as "-").
TEST(Grid5ToolBar, ListAndDetailBasesShareThePanel) {
    // This test has no fixture, and widgets cannot be created before the application object
    // exists.
    ui::testkit::ensureApp();
    // Forms are released through ui::destroy, so it is given as the deleter. It also runs when an
    // ASSERT ends the test early.
    std::unique_ptr<ui::Form, void (*)(ui::Form*)> lista(ui::create<TF_EntryGrid5>(nullptr), ui::destroy);
    std::unique_ptr<ui::Form, void (*)(ui::Form*)> detalhe(ui::create<TF_DetailGrid5>(nullptr), ui::destroy);
    // The panel itself is the same, but its place is not: the list holds it inside
    // Template_Panel1, the detail form directly on the form.
    struct Case {
        ui::Form* screen;
        QWidget* panelParent;
        QStringList buttons;
    };
    const Case cases[] = {
        {lista.get(),
         static_cast<TF_EntryGrid5*>(lista.get())->Template_Panel1,
         {"B_Novo &Novo Cria um novo registro", "B_Altera &Altera Altera o registro corrente",
          "B_Exclui &Exclui Exclui o registro corrente", "-", "B_Localiza &Localiza Localiza um registro",
          "B_Pesquisa_Principal &Pesquisa Localiza um registro", "B_Filtro &Filtro Filtra os dados",
          "B_Print &Imprime Imprime relatório de conferência", "-", "B_Sair &Sair Fechar a janela"}},
        {detalhe.get(),
         detalhe.get(),
         {"B_Novo &Novo Gravar e inserir um registro", "B_Grava &Grava Gravar e fechar a tela", "-",
          "B_Sair &Sair Fechar a janela"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen->className());
        auto* panel = c.screen->findChild<ui::Panel*>("Panel_ToolBar");
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->parentWidget(), c.panelParent);
        // Searching direct children only pins the nesting, with the top panel and the bevel right
        // under Panel_ToolBar and the bar right under the top panel. A recursive search would
        // accept them at any depth.
        auto* top = panel->findChild<ui::Panel*>("Panel_TopToolBar", Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(top);
        EXPECT_TRUE(panel->findChild<ui::Bevel*>("Bevel_Panel", Qt::FindDirectChildrenOnly));
        auto* bar = top->findChild<ui::ToolBar*>("ToolBar1", Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->buttonSize(), QSize(70, 26));
        QStringList got;
        QLayout* row = bar->layout()->itemAt(0)->layout();  // the buttons' row, in the order shown
        ASSERT_TRUE(row);
        for (int i = 0; auto* item = row->itemAt(i); ++i) {
            QWidget* w = item->widget();
            // Spacing items carry no widget and are left out, so the list compares only buttons
            // and separators.
            if (!w) continue;
            if (auto* b = dynamic_cast<ui::SpeedButton*>(w))
                got << b->objectName() + " " + b->text() + " " + b->toolTip();
            else got << "-";
        }
        EXPECT_EQ(got, c.buttons);
    }
}

}  // namespace
