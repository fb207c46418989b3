// The generation-2 list base: the title sorts on plain SQL, the denials on the toolbar, the
// filter memory through the real filter dialog, the printed listing, the refresh of one row and
// a list used without being shown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "forms/C_EntryGrid2.h"
#include "forms/C_FiltroGlobal.h"
#include "forms/C_Grid5Comum.h"
#include "forms/U_Listagem5.h"
#include "forms/U_Preview.h"
#include "grid5_fixture.h"
#include "pdf_text.h"
#include "platform/ui/datasource.h"
#include "platform/ui/grid.h"
#include "platform/ui/testing/scripted.h"

namespace {

using ::testing::HasSubstr;
using text::StringList;
using ui::testkit::ScriptedMessages;
using ui::testkit::ScriptedModal;

// Cases write SQL as one string with line breaks, while the sort functions work on a list of
// lines. setText does the splitting, and text() joins the list again for the comparison.
StringList lines(const char* t) {
    StringList s;
    s.setText(t);
    return s;
}

// ------------------------------------------------------------------------- the title sorts

TEST(TitleSort2, RewritesTheLines) {
    // direction is the raw tail put after the quoted field name, comment tag included. An empty
    // one gives a bare ORDER BY, which the cases without a direction rely on.
    struct Case {
        const char* name;
        const char* sql;
        const char* field;
        const char* direction;
        const char* expected;
    };
    // The marker is honoured only at the outer level of the statement. Inside sub-select
    // parentheses or a quoted literal it is plain text, and the whole statement is wrapped as X.
    // With two outer markers the last one is the cut, so an ORDER BY that belongs to the base SQL
    // survives. The marker also ends up on a line of its own, even when it followed a condition on
    // the same line.
    const Case cases[] = {
        {"without the marker the text is wrapped as a sub-select X", "SELECT A, B\nFROM T\n", "NOME",
         " ASC /* ORDER ASC */",
         "SELECT * FROM (SELECT A, B\nFROM T\n) X\n/* Clausula ORDER BY */\nORDER BY \"NOME\" ASC /* ORDER ASC */\n"},
        {"with the marker the text is cut before it", "SELECT A\nFROM T\n/* Clausula ORDER BY */\nORDER BY A\n", "B",
         "", "SELECT A\nFROM T\n/* Clausula ORDER BY */\nORDER BY \"B\"\n"},
        {"an initial SQL with its own marker keeps what precedes the last one",
         "SELECT A FROM T\n/* Clausula ORDER BY */\nORDER BY A\n/* Clausula ORDER BY */\nORDER BY \"B\" ASC /* ORDER "
         "ASC */\n",
         "B", " DESC /* ORDER DESC */",
         "SELECT A FROM T\n/* Clausula ORDER BY */\nORDER BY A\n/* Clausula ORDER BY */\n"
         "ORDER BY \"B\" DESC /* ORDER DESC */\n"},
        {"a sorted filter: the condition before the marker on its line stays",
         "SELECT * FROM ( SELECT A FROM T\n/* Clausula ORDER BY */\nORDER BY A\n) X where (A = 1)/* Clausula ORDER "
         "BY */ order by A desc\n",
         "B", "",
         "SELECT * FROM ( SELECT A FROM T\n/* Clausula ORDER BY */\nORDER BY A\n) X where (A = 1)\n/* Clausula ORDER "
         "BY */\nORDER BY \"B\"\n"},
        {"an unsorted filter: the marker inside the sub-select does not count",
         "SELECT * FROM ( SELECT A FROM T\n/* Clausula ORDER BY */\nORDER BY A\n) X where (A = 1)\n", "B", "",
         "SELECT * FROM (SELECT * FROM ( SELECT A FROM T\n/* Clausula ORDER BY */\nORDER BY A\n) X where (A = 1)\n) "
         "X\n/* Clausula ORDER BY */\nORDER BY \"B\"\n"},
        {"a marker inside a literal does not count", "SELECT '/* Clausula ORDER BY */' A FROM T\n", "A", "",
         "SELECT * FROM (SELECT '/* Clausula ORDER BY */' A FROM T\n) X\n/* Clausula ORDER BY */\nORDER BY \"A\"\n"},
        {"a field name with an embedded double quote", "SELECT 1 \"A\"\"B\" FROM T\n/* Clausula ORDER BY */\n", "A\"B",
         " ASC /* ORDER ASC */",
         "SELECT 1 \"A\"\"B\" FROM T\n/* Clausula ORDER BY */\nORDER BY \"A\"\"B\" ASC /* ORDER ASC */\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sql = lines(c.sql);
        // The list is rewritten in place, so the check below covers the full text, with the lines
        // before the marker as well as the new ORDER BY.
        grid5::sortByTitle2(sql, c.field, c.direction);
        EXPECT_EQ(sql.text(), c.expected);
    }
}

TEST(TitleSort2, ClicksAlternateTheDirectionOfTheSameField) {
    auto sql = lines("SELECT A, B FROM T\n");
    std::vector<std::string> got;
    // One list goes through all six clicks, because the direction is worked out from the SQL text
    // left by the click before. A three times gives ASC, DESC, ASC, and B starts at ASC again. The
    // name with a double quote must be recognised in its doubled form, otherwise its second click
    // would not turn to DESC.
    for (const char* field : {"A", "A", "A", "B", "A\"B", "A\"B"}) {
        grid5::sortByTitle2(sql, field, grid5::nextDirection2(sql, field));
        // The sort leaves its ORDER BY as the last line, so that line alone shows the direction
        // chosen.
        got.push_back(sql[sql.count() - 1]);
    }
    EXPECT_EQ(got, (std::vector<std::string>{
                       "ORDER BY \"A\" ASC /* ORDER ASC */", "ORDER BY \"A\" DESC /* ORDER DESC */",
                       "ORDER BY \"A\" ASC /* ORDER ASC */", "ORDER BY \"B\" ASC /* ORDER ASC */",
                       "ORDER BY \"A\"\"B\" ASC /* ORDER ASC */", "ORDER BY \"A\"\"B\" DESC /* ORDER DESC */"}));
    // wrapped once, on the first click only
    EXPECT_EQ(sql.text(),
              "SELECT * FROM (SELECT A, B FROM T\n) X\n/* Clausula ORDER BY */\n"
              "ORDER BY \"A\"\"B\" DESC /* ORDER DESC */\n");
}

// --------------------------------------------------------------------------- the screen

// A list over the test table: the derived screen points MainTable at the query it is given.
class TF_TesteLista2 : public TF_EntryGrid2 {
public:
    // The query belongs to the caller and must outlive the screen, which keeps its address in both
    // DS_Lista and MainTable. Edit1, DBGrid1 and After are created in the order in which Enter is
    // later expected to walk through them.
    TF_TesteLista2(QObject* owner, db::Query& query) : TF_EntryGrid2(owner, "TF_TesteLista2") {
        setObjectName("F_TesteLista2");
        setWindowTitle("Bancos");
        DS_Lista = new ui::DataSource(this, "DS_Lista", &query);
        Edit1 = new ui::Edit(this, "Edit1", "TEdit");
        ClientLayout->addWidget(Edit1);
        DBGrid1 = new ui::DBGrid(this, "DBGrid1");
        DBGrid1->setDataSource(DS_Lista);
        // The header signal passes through this handler to the base's title sort. Without it
        // clickTitle would emit a signal that sorts nothing.
        DBGrid1->OnTitleClick = [this](QObject*, int column) { OnCliqueTitulo(*DBGrid1, column); };
        ClientLayout->addWidget(DBGrid1);
        After = new ui::Edit(this, "After", "TEdit");
        ClientLayout->addWidget(After);
        MainTable = &query;
    }
    // Finds a column by its field name, so tests do not depend on column positions. A column
    // without a field is skipped, and -1 means that no column shows the field.
    int column(const char* field) const {
        for (int c = 0; c < DBGrid1->model()->columnCount(); ++c)
            if (const db::Field* f = DBGrid1->datasetModel().fieldAt(c); f && f->name() == field) return c;
        return -1;
    }
    // Emits the header's own signal instead of simulating the mouse, so no geometry is involved. A
    // failed ASSERT leaves only this helper, and the calling test runs on with the failure
    // recorded.
    void clickTitle(const char* field) {
        const int c = column(field);
        ASSERT_GE(c, 0) << field;
        emit DBGrid1->horizontalHeader()->sectionClicked(c);
    }
    ui::DataSource* DS_Lista;
    ui::DBGrid* DBGrid1;
    ui::Edit* Edit1;
    ui::Edit* After;
};

class EntryGrid2 : public ::testing::Test {
protected:
    void SetUp() override {
        // The form is only created here, not shown, because some tests use the list hidden.
        // Whoever needs the toolbar state or an open query calls show().
        screen = ui::create<TF_TesteLista2>(nullptr, data.query);
        // Counts openings of the main query. Tests set opens back to 0 just before the action they
        // measure, since showing and sorting open the query too.
        data.query.events.beforeOpen = [this](db::Dataset&) { ++opens; };
    }
    // The event handler captures the fixture and is dropped before the screen goes. The listing
    // step is set through a free function, so it would outlast the screen and carry a test's
    // captured locals into the next test.
    void TearDown() override {
        data.query.events = {};
        ui::destroy(screen);
        entrygrid2::setListagem({});
    }
    // The user must be set before Show, as the denials are applied on showing. The pending events
    // are then processed so that the checks see the settled screen.
    void show(const char* user) {
        data.host.setUser(user);
        screen->Show();
        ui::testkit::processEvents();
    }
    // Walks the open query from the first row and joins the names in reading order, so one string
    // checks both the rows and their sort. The cursor is left at the end.
    std::string names() {
        std::string out;
        auto& q = data.query;
        for (q.first(); !q.eof(); q.next()) out += q.fieldByName("NOME").asString() + ";";
        return out;
    }
    // The next filter dialog checks what it was given, then types the condition and confirms
    // (or cancels when `condition` is null).
    void nextFilter(ScriptedModal& modal, const char* condition, QStringList expectedSort = {},
                    const char* expectedExtra = "") {
        // The step runs later, when a click opens the dialog, so everything is captured by value.
        // The condition pointer is copied as a pointer and must still be valid then, which string
        // literals are.
        modal.then(
            [=](ui::Form& f) {
                // The cast is unchecked and relies on the class name given at the end of this call
                // being that of the dialog shown.
                auto& d = static_cast<TF_FiltroGlobal&>(f);
                EXPECT_EQ(d.ListFieldOrderSelect->items(), expectedSort);
                EXPECT_EQ(d.CONDICAO_EXTRA.toStdString(), expectedExtra);
                // Cancelling returns at once, so the condition memo stays as the dialog prepared
                // it and OK is not clicked.
                if (condition == nullptr) return d.B_Cancela->Click();
                d.MemoWhere->setPlainText(condition);
                d.B_OK->Click();
            },
            "TF_FiltroGlobal");
    }

    // Declared first, so the database is built before the members below it and destroyed after
    // them.
    grid5test::Base5Database data;
    TF_TesteLista2* screen = nullptr;
    // Answers the message boxes that a test has announced. A box nobody announced fails the test,
    // which is how "nothing happens" is checked.
    ScriptedMessages boxes;
    int opens = 0;
};

// The toolbar (buttons in order with caption and hint, a separator as "-") and the context menu
// (items with caption and shortcut); the menu item's shortcuts reach the buttons.
TEST_F(EntryGrid2, ToolbarAndMenu) {
    auto* bar = screen->findChild<ui::ToolBar*>("ToolBar1");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->parentWidget(), screen->Panel_TopToolBar);
    EXPECT_EQ(screen->Panel_ToolBar->parentWidget(), screen);
    EXPECT_EQ(bar->buttonSize(), QSize(67, 26));
    QStringList buttons;
    // The bar's layout holds the row of buttons as a nested layout in its first item, so the
    // buttons are read from there in display order.
    QLayout* row = bar->layout()->itemAt(0)->layout();
    ASSERT_TRUE(row);
    for (int i = 0; auto* item = row->itemAt(i); ++i) {
        QWidget* w = item->widget();
        // Layout items without a widget are spacing and do not count. Any widget that is not a
        // SpeedButton is taken as a separator.
        if (!w) continue;
        if (auto* b = dynamic_cast<ui::SpeedButton*>(w))
            buttons << b->objectName() + " " + b->text() + " " + b->toolTip();
        else buttons << "-";
    }
    EXPECT_EQ(buttons,
              (QStringList{"B_Novo &Novo Cria um novo registro", "B_Altera &Altera Altera o registro corrente",
                           "B_Exclui &Exclui Exclui o registro corrente", "-", "B_Filtro &Filtro Filtra os dados",
                           "B_Print &Imprime Imprime relatório de conferência", "-", "B_Sair &Sair Fechar a tela"}));
    QStringList items;
    for (QAction* a : screen->PopupMenu1->actions())
        items << (a->isSeparator() ? QString("-") : a->objectName() + " " + a->text() + " " + a->shortcut().toString());
    // An item without a shortcut still gets the joining blank, hence the trailing space after
    // Permissões.
    EXPECT_EQ(items, (QStringList{"Novo1 &Novo Ins", "Altera1 &Altera Alt+Return", "Exclui1 &Exclui Ctrl+Del", "-",
                                  "Filtro1 &Filtro Ctrl+F", "Imprime1 &Imprime Ctrl+P", "-", "Sair1 &Sair Alt+F4", "-",
                                  "Permisses1 Permissões "}));

    int altera = 0, exclui = 0, novo = 0;
    // The handlers are replaced by counters, so the clicks below only show which button each menu
    // item reaches.
    screen->B_Novo->OnClick = [&](QObject*) { ++novo; };
    screen->B_Altera->OnClick = [&](QObject*) { ++altera; };
    screen->B_Exclui->OnClick = [&](QObject*) { ++exclui; };
    screen->B_Novo->SetEnabled(false);  // a disabled button is clicked all the same
    // Permisses1 is clicked along with the others to show that it reaches none of the three
    // buttons: the counts stay at one each.
    for (ui::MenuItem* m : {screen->Novo1, screen->Altera1, screen->Exclui1, screen->Permisses1}) m->Click();
    EXPECT_EQ(std::vector<int>({novo, altera, exclui}), std::vector<int>({1, 1, 1}));
}

TEST_F(EntryGrid2, DenialsDriveTheButtonsNotTheRows) {
    struct Case {
        const char* user;
        bool empty;
        bool novo, exclui;
        const char* altera;
    };
    // The LIVRE and SEM_ALTERAR users appear with rows and with an empty list, and the expected
    // buttons are the same both times. A denied change alters only the caption to &Visualiza and
    // leaves the button enabled. NULOS gives the same result as LIVRE.
    const Case cases[] = {
        {"LIVRE", false, true, true, "&Altera"},          {"SEM_INCLUIR", false, false, true, "&Altera"},
        {"SEM_ALTERAR", false, true, true, "&Visualiza"}, {"SEM_EXCLUIR", false, true, false, "&Altera"},
        {"NULOS", false, true, true, "&Altera"},          {"LIVRE", true, true, true, "&Altera"},
        {"SEM_ALTERAR", true, true, true, "&Visualiza"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + (c.empty ? " empty" : " rows"));
        // The query is closed and its first SQL line replaced before the screen is shown, so that
        // showing opens it with this case's rows.
        data.query.close();
        data.query.sql().set(0, c.empty ? "SELECT CODIGO, NOME, VALOR, DATA FROM KORVA_FIN.TESTE_BASE5 WHERE 1 = 0"
                                        : "SELECT CODIGO, NOME, VALOR, DATA FROM KORVA_FIN.TESTE_BASE5");
        show(c.user);
        EXPECT_TRUE(data.query.active());
        EXPECT_EQ(data.query.isEmpty(), c.empty);
        EXPECT_EQ(screen->B_Novo->Enabled(), c.novo);
        EXPECT_EQ(screen->Novo1->Enabled(), c.novo);
        EXPECT_EQ(screen->B_Altera->Caption().toStdString(), c.altera);
        EXPECT_TRUE(screen->B_Altera->Enabled());
        EXPECT_TRUE(screen->Altera1->Enabled());
        EXPECT_EQ(screen->B_Exclui->Enabled(), c.exclui);
        EXPECT_EQ(screen->Exclui1->Enabled(), c.exclui);
        // The print button stays disabled while its menu item is enabled. Printing still works,
        // because the item's click reaches the button regardless of its state.
        EXPECT_FALSE(screen->B_Print->Enabled());
        EXPECT_TRUE(screen->Imprime1->Enabled());
        // Closing makes the next pass a new showing, on which the next user's denials are applied.
        screen->Close();
    }
}

TEST_F(EntryGrid2, TitleClicksSortAndAFilterStartsFromTheSortField) {
    show("LIVRE");
    // The unsorted list comes in code order, 1 to 3, which differs from both name orders checked
    // below.
    ASSERT_EQ(names(), "Banco Sul;São Paulo Câmbio;Norte Trading;");
    screen->clickTitle("NOME");
    EXPECT_EQ(names(), "Banco Sul;Norte Trading;São Paulo Câmbio;");
    screen->clickTitle("NOME");
    EXPECT_EQ(names(), "São Paulo Câmbio;Norte Trading;Banco Sul;");
    EXPECT_EQ(screen->ULTIMO_ORDER_BY_Filtro.toStdString(), "\"NOME\"");

    ScriptedModal modal;
    // After a title click the remembered field is quoted, but the dialog must receive the bare
    // name NOME in its sort list. Once confirmed, the remembered value is the bare form as well.
    nextFilter(modal, "\"CODIGO\" > 1", {"NOME"});
    opens = 0;
    screen->B_Filtro->Click();
    EXPECT_EQ(modal.shownCount(), 1);
    EXPECT_EQ(opens, 1);
    // Codes 2 and 3 remain. The title sort was descending, yet the filter starts the same field
    // ascending, so Norte comes before São Paulo.
    EXPECT_EQ(names(), "Norte Trading;São Paulo Câmbio;");
    EXPECT_EQ(screen->GetCriterioFiltro().toStdString(), "\"CODIGO\" > 1");
    EXPECT_EQ(screen->ULTIMO_ORDER_BY_Filtro.toStdString(), "NOME");

    // a title click on the filtered list keeps the filter
    screen->clickTitle("VALOR");
    // The second click turns the order to descending: Norte Trading has 30 and São Paulo Câmbio
    // 20. Banco Sul stays out, so the sort kept the filter condition.
    screen->clickTitle("VALOR");
    EXPECT_EQ(names(), "Norte Trading;São Paulo Câmbio;");
    EXPECT_EQ(screen->ULTIMO_ORDER_BY_Filtro.toStdString(), "\"VALOR\"");
}

TEST_F(EntryGrid2, AFilterThatGivesTheSameSqlIgnoringCaseDoesNotReopen) {
    show("LIVRE");
    ScriptedModal modal;
    nextFilter(modal, "\"CODIGO\" > 1 and nome like 'S%'");
    screen->B_Filtro->Click();
    ASSERT_EQ(names(), "São Paulo Câmbio;");
    // Kept to show that the three dialogs below leave the SQL exactly as it was, letter case
    // included.
    const std::string sql = data.query.sql().text();

    nextFilter(modal, "\"CODIGO\" > 1 AND NOME LIKE 'S%'");  // only the case differs
    nextFilter(modal, "\"CODIGO\" > 1 and nome like 'S%'");  // unchanged
    nextFilter(modal, nullptr);                              // cancelled
    opens = 0;
    // Each click takes the next prepared dialog in order. With the one from the first filter that
    // makes four shown, and none of these three may open the query.
    for (int i = 0; i < 3; ++i) screen->Filtro1->Click();
    EXPECT_EQ(modal.shownCount(), 4);
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(data.query.sql().text(), sql);
    // The remembered criterion is still the first spelling: a confirmation that differs only in
    // case does not replace it.
    EXPECT_EQ(screen->ULTIMO_CRITERIO_Filtro.toStdString(), "\"CODIGO\" > 1 and nome like 'S%'");

    // A real change opens the query once. The new condition replaces the old one instead of adding
    // to it, since Banco Sul with code 1 would fail \"CODIGO\" > 1.
    nextFilter(modal, "\"CODIGO\" < 3");
    screen->B_Filtro->Click();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(names(), "Banco Sul;São Paulo Câmbio;");
}

// The filter wraps the base SQL, its ORDER BY marker included, in a sub-select: a title click
// on an unsorted filter wraps it again instead of cutting inside it.
TEST_F(EntryGrid2, ATitleClickOnAnUnsortedFilterKeepsTheFilter) {
    show("LIVRE");
    ScriptedModal modal;
    nextFilter(modal, "\"CODIGO\" < 3");
    screen->B_Filtro->Click();
    ASSERT_EQ(names(), "Banco Sul;São Paulo Câmbio;");
    // Two clicks are needed to tell the result apart, because the first, ascending order matches
    // the unsorted one. The second must reverse it while code 3 stays filtered out.
    screen->clickTitle("VALOR");
    screen->clickTitle("VALOR");
    EXPECT_EQ(names(), "São Paulo Câmbio;Banco Sul;");
}

// A list created and never shown: the caller sets the base SQL and opens the query itself.
TEST_F(EntryGrid2, AHiddenListFiltersSortsAndKeepsTheParameters) {
    data.query.setSql("SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE5 WHERE VALOR >= :MINIMO\n");
    // The parameter exists only once the SQL that names it is set. The value 15 leaves out Banco
    // Sul, so its absence later proves that the parameter still applies.
    data.query.paramByName("MINIMO").setAsFloat(15);
    // No showing takes place here, so the caller provides the base SQL that each filter starts
    // from.
    screen->SQL_INICIAL_Filtro = QString::fromStdString(data.query.sql().text());
    data.query.open();
    ASSERT_EQ(names(), "São Paulo Câmbio;Norte Trading;");

    screen->AplicaFiltro("\"CODIGO\" <> 2");  // no dialog: the modal runner fails on any
    EXPECT_EQ(names(), "Norte Trading;");
    EXPECT_EQ(screen->ULTIMA_CONDICAO_EXTRA.toStdString(), "\"CODIGO\" <> 2");
    // The filter changes the query's text but not the base SQL, which stays without the condition.
    // The next filter therefore starts clean instead of wrapping the previous one.
    EXPECT_EQ(screen->GetSQLPrincipal().toStdString(),
              "SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE5 WHERE VALOR >= :MINIMO\n");

    // An empty condition lifts the filter: São Paulo Câmbio, excluded a moment ago, is back in the
    // list.
    screen->AplicaFiltro("");
    screen->OrdenaPorColuna(*screen->DBGrid1, screen->column("NOME"));
    EXPECT_EQ(names(), "Norte Trading;São Paulo Câmbio;");
    // Sorting through OrdenaPorColuna writes no direction, unlike a title click, which adds ASC or
    // DESC with its tag.
    EXPECT_EQ(data.query.sql()[data.query.sql().count() - 1], "ORDER BY \"NOME\"");
    EXPECT_EQ(screen->ULTIMO_ORDER_BY_Filtro.toStdString(), "\"NOME\"");
    EXPECT_DOUBLE_EQ(data.query.paramByName("MINIMO").asFloat(), 15);

    // the dialog gets the extra condition of the last silent filter
    screen->AplicaFiltro("\"CODIGO\" <> 3");
    ScriptedModal modal;
    // The user types nothing, yet the extra condition still applies after OK. With MINIMO at 15
    // and code 3 excluded only code 2 is left.
    nextFilter(modal, "", {"NOME"}, "\"CODIGO\" <> 3");
    screen->B_Filtro->Click();
    EXPECT_EQ(modal.shownCount(), 1);
    EXPECT_EQ(names(), "São Paulo Câmbio;");
}

TEST_F(EntryGrid2, TheBaseSqlIsTakenFromTheFilterQueryWhenNobodySetIt) {
    db::Query other(DataBase());
    other.setSql("SELECT CODIGO, NOME FROM KORVA_FIN.TESTE_BASE5 WHERE CODIGO = 3\n");
    // From here the filter works on this query. No base SQL was given, so the first filter has to
    // take it from the text the query holds at that moment.
    screen->SetMaintableFiltro(&other);
    other.open();
    screen->AplicaFiltro("1 = 1");
    EXPECT_EQ(screen->GetSQLPrincipal().toStdString(),
              "SELECT CODIGO, NOME FROM KORVA_FIN.TESTE_BASE5 WHERE CODIGO = 3\n");
    EXPECT_EQ(other.recordCount(), 1);
    EXPECT_FALSE(data.query.active());  // the main query is not the one filtered
}

TEST_F(EntryGrid2, EnterMovesToTheNextControlAlsoInTheGrid) {
    show("LIVRE");
    QApplication::setActiveWindow(screen);
    // Focus can only be checked in an active window, so the test waits for the activation before
    // sending keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    ui::SetFocus(screen->Edit1);
    QTest::keyClick(screen->Edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen->DBGrid1);
    // A current cell is set so that the last check can tell leaving the grid from moving inside
    // it: Enter must pass the focus on and keep column 0.
    screen->DBGrid1->setCurrentIndex(screen->DBGrid1->model()->index(0, 0));
    QTest::keyClick(screen->DBGrid1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), screen->After);
    EXPECT_EQ(screen->DBGrid1->currentIndex().column(), 0);
}

TEST_F(EntryGrid2, PrintListsTheFirstViewSetThroughTheDisabledButton) {
    show("LIVRE");
    screen->Imprime1->Click();  // no view set: nothing happens (a box would fail the test)

    screen->cxGridBandTV = screen->DBGrid1;
    // A view is now set but no listing step is, so exactly this message is expected.
    boxes.answer(ui::mrOk, "Listagem não disponível.");
    screen->Imprime1->Click();

    std::vector<std::pair<entrygrid2::ViewKind, QString>> listed;
    entrygrid2::setListagem([&](ui::DBGrid& v, entrygrid2::ViewKind k, const QString& t) {
        EXPECT_EQ(&v, screen->DBGrid1);
        listed.emplace_back(k, t);
    });
    screen->Imprime1->Click();
    // The views set earlier stay set, so the three clicks also pin the precedence: Grid wins over
    // cxGridTV, and cxGridTV over cxGridBandTV.
    screen->cxGridTV = screen->DBGrid1;
    screen->Imprime1->Click();
    screen->Grid = screen->DBGrid1;
    screen->Imprime1->Click();
    using K = entrygrid2::ViewKind;
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].first, K::BandedView);
    EXPECT_EQ(listed[1].first, K::TableView);
    EXPECT_EQ(listed[2].first, K::DataGrid);
    EXPECT_EQ(listed[2].second.toStdString(), "Listagem Bancos");
}

// The installed step: a data grid goes to the older listing, which leaves hidden columns out;
// a table view goes to the generation-5 one, which lists them.
TEST_F(EntryGrid2, ADataGridPrintsOnTheOlderListing) {
    InstalaListagem5();
    // With no printer reported, the preview's print button writes to the file named by the PDF
    // chooser, which the test can then read.
    relatorio::setPrinterCheck([] { return false; });
    // The last flag is the visibility. Only VALOR is hidden, and its title Oculta is the word
    // searched for in the printed text.
    screen->DBGrid1->setColumns({{"CODIGO", "Código", 60, {}, "", true},
                                 {"NOME", "Nome", 200, {}, "", true},
                                 {"VALOR", "Oculta", 90, {}, "", false}});
    show("LIVRE");
    QTemporaryDir dir;
    const struct {
        // A pointer to member lets both cases run the same steps while each puts the grid into a
        // different view slot.
        QPointer<ui::DBGrid> TF_EntryGrid2::*view;
        bool hiddenListed;
    } cases[] = {{&TF_EntryGrid2::Grid, false}, {&TF_EntryGrid2::cxGridTV, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hiddenListed);
        // Both slots are emptied first. If Grid kept its value from the first case it would win
        // over cxGridTV, and the second case would print on the older listing again.
        screen->Grid = nullptr;
        screen->cxGridTV = nullptr;
        screen->*c.view = screen->DBGrid1;
        // Each case has its own file, so the second cannot pass by reading the first one's output.
        const QString pdf = dir.filePath(c.hiddenListed ? "tv.pdf" : "grid.pdf");
        ScriptedModal modal;
        modal.then(
            [&](ui::Form& f) {
                auto& p = static_cast<TF_Preview&>(f);
                // Set inside the step because the chooser returns this pass's path, captured by
                // reference. It has to be in place before the print click.
                relatorio::setPdfChooser([&](QWidget*, const QString&) { return pdf; });
                p.B_Imprime->Click();
                p.B_Sair->Click();
            },
            "TF_Preview");
        screen->B_Print->Click();
        ASSERT_EQ(modal.shownCount(), 1);
        const std::string text = testsupport::pdfText(pdf, 1).toStdString();
        EXPECT_THAT(text, HasSubstr("Listagem Bancos"));
        EXPECT_THAT(text, HasSubstr("Norte Trading"));
        EXPECT_EQ(text.find("Oculta") != std::string::npos, c.hiddenListed);
    }
    // Both hooks are set through free functions and would stay in force for later tests. The
    // chooser also refers to a path that ended with the loop.
    relatorio::setPrinterCheck({});
    relatorio::setPdfChooser({});
}

// --------------------------------------------------------------------- refreshing one row

class RefreshRow : public EntryGrid2 {
protected:
    // The list reads through two parameters; the base SQL names them differently, so only
    // their positions tie them together.
    void SetUp() override {
        EntryGrid2::SetUp();
        data.query.setSql(
            "SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE5 WHERE CODIGO >= :MINIMO AND "
            "VALOR <= :TETO\n/* Clausula ORDER BY */\nORDER BY CODIGO\n");
        data.query.paramByName("MINIMO").setAsInteger(2);
        data.query.paramByName("TETO").setAsFloat(50);
        // The names differ from those in the query on purpose. By position :DE must receive the 2
        // of :MINIMO and :ATE the 50 of :TETO, since a lookup by name would find nothing.
        screen->SQL_INICIAL_Filtro =
            "SELECT CODIGO, NOME, VALOR FROM KORVA_FIN.TESTE_BASE5 WHERE CODIGO >= :DE AND VALOR <= :ATE\n";
        data.query.open();
        ASSERT_EQ(names(), "São Paulo Câmbio;Norte Trading;");
    }
    // Moves the cursor to the row with this code. A missing row ends the helper only, not the test
    // that called it.
    void go(int codigo) { ASSERT_TRUE(data.query.locate("CODIGO", codigo)); }
    std::string row() {
        return data.query.fieldByName("NOME").asString() + " " + data.query.fieldByName("VALOR").asString();
    }
};

TEST_F(RefreshRow, TheCurrentRowTakesTheDatabaseValuesAndNothingIsWritten) {
    // pending in the cache: another row's edit and a new row
    go(3);
    // Posting puts the change into the query's cache and not into the table, as the checks on the
    // stored rows below confirm.
    data.query.edit();
    data.query.fieldByName("NOME").setAsString("Pendente");
    data.query.post();
    data.query.append();
    data.query.fieldByName("CODIGO").setAsInteger(9);
    data.query.fieldByName("NOME").setAsString("Novo");
    data.query.fieldByName("VALOR").setAsFloat(1);
    data.query.post();
    // Changes the stored row behind the list's back. The new value 40 is still within TETO at 50,
    // so the refresh can find the row.
    data.host.exec("UPDATE KORVA_FIN__TESTE_BASE5 SET NOME = 'Outro Nome', VALOR = 40 WHERE CODIGO = 2");

    go(2);
    screen->AtualizaValueFields("CODIGO");
    EXPECT_EQ(data.query.fieldByName("CODIGO").asInteger(), 2);
    EXPECT_EQ(row(), "Outro Nome 40");
    // The refreshed values must not look like an edit by the user, or the next save would write
    // them back. The old value follows too, so a later edit is compared with what is really
    // stored.
    EXPECT_EQ(data.query.updateStatus(), db::UpdateStatus::Unmodified);
    EXPECT_EQ(data.query.fieldByName("NOME").oldValue().toString(), "Outro Nome");

    // The refresh of row 2 must leave the other rows' pending work alone: row 3 keeps its edit and
    // row 9 is still waiting to be inserted.
    go(3);
    EXPECT_EQ(row(), "Pendente 30");
    EXPECT_EQ(data.query.updateStatus(), db::UpdateStatus::Modified);
    go(9);
    EXPECT_EQ(data.query.updateStatus(), db::UpdateStatus::Inserted);
    EXPECT_TRUE(data.query.updatesPending());

    EXPECT_EQ(data.count(), 3);
    EXPECT_EQ(data.nome(3), "Norte Trading");
    EXPECT_EQ(data.count("CODIGO = 9"), 0);
    EXPECT_EQ(data.nome(2), "Outro Nome");

    // the pending changes are still written by their own save
    data.query.applyUpdates();
    // Applying writes the cached changes, and committing then clears them from the cache.
    data.query.commitUpdates();
    EXPECT_EQ(data.nome(3), "Pendente");
    EXPECT_EQ(data.nome(9), "Novo");
}

TEST_F(RefreshRow, AKeyThatIsGoneOrOutsideTheParametersLeavesTheRow) {
    struct Case {
        const char* what;
        const char* change;
    };
    // In the second case the row still exists, but 60 is above TETO at 50, so the list's own
    // conditions no longer return it.
    const Case cases[] = {
        {"deleted", "DELETE FROM KORVA_FIN__TESTE_BASE5 WHERE CODIGO = 2"},
        {"no longer read by the list's parameters", "UPDATE KORVA_FIN__TESTE_BASE5 SET VALOR = 60 WHERE CODIGO = 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Deleting before inserting restores the same row whether the case before removed it or
        // only changed its value.
        data.host.exec(
            "DELETE FROM KORVA_FIN__TESTE_BASE5 WHERE CODIGO = 2;"
            "INSERT INTO KORVA_FIN__TESTE_BASE5 (CODIGO, NOME, VALOR) VALUES (2, 'São Paulo Câmbio', 20)");
        data.host.exec(c.change);
        go(2);
        screen->AtualizaValueFields("CODIGO");
        // The query is not reopened between cases. The row therefore keeps the values it was
        // loaded with, is not dropped from the list and is not marked as changed.
        EXPECT_EQ(row(), "São Paulo Câmbio 20");
        EXPECT_EQ(data.query.recordCount(), 2);
        EXPECT_FALSE(data.query.updatesPending());
    }
}

}  // namespace
