// The look rules, each shown failing on a small window that breaks it, and the inspection they
// read: a real data-aware control and a grid described with what the rules need.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QPixmap>
#include <QIcon>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "look.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/screen_font.h"
#include "platform/ui/testing/scripted.h"

namespace {

using host::look::check;
using host::look::inspectWindow;

// A window of its own, in the screens' face, shown so that its controls count as seen.
std::unique_ptr<QWidget> window(int w = 400, int h = 200) {
    auto win = std::make_unique<QWidget>();
    win->setObjectName("F_Teste");
    // Children take this font from their parent, so the room a caption needs is measured in the
    // same face whichever control holds it.
    win->setFont(ui::screenFont());
    win->resize(w, h);
    return win;
}

// T must have a constructor that takes the parent widget. The window owns the control, and the
// name given here is the last part of a finding's place, as in "F_Teste/edtA".
template <class T>
T* put(QWidget* win, const QString& name, QRect at) {
    auto* c = new T(win);
    c->setObjectName(name);
    c->setGeometry(at);
    return c;
}

QLabel* label(QWidget* win, const QString& name, const QString& text, QRect at) {
    auto* l = put<QLabel>(win, name, at);
    l->setText(text);
    return l;
}

// A grid of one data row whose columns all get the same width. A row shorter than the titles
// leaves its remaining cells empty, since value() gives an empty string past the end. The window
// owns both model and view.
QTableView* grid(QWidget* win, const QStringList& titles, const QStringList& row, int width, QRect at) {
    auto* model = new QStandardItemModel(1, int(titles.size()), win);
    for (int c = 0; c < titles.size(); ++c) {
        model->setHeaderData(c, Qt::Horizontal, titles[c]);
        model->setItem(0, c, new QStandardItem(row.value(c)));
    }
    auto* view = put<QTableView>(win, "grdTeste", at);
    view->setModel(model);
    // Widths can only be set once the model is in the view: before that the header has no sections
    // to resize.
    for (int c = 0; c < titles.size(); ++c) view->setColumnWidth(c, width);
    return view;
}

// One window to build and the single finding it must give. The place is the window's name, then
// the control's, then the column title when the finding is about a column.
struct Case {
    const char* what;
    std::function<void(QWidget*)> build;
    const char* rule;   // nullptr: nothing to find
    const char* where;  // the finding's place
};

// Each window with a rule must break that one and no other, as the test accepts exactly one
// finding. The table is filled before a QApplication exists, so widgets are made inside the
// lambdas and not here.
const Case kCases[] = {
    {"a label beside its edit, both room enough",
     [](QWidget* w) {
         // The label ends at x = 50 and the edit starts at 60, so the gap of 10 keeps them from
         // touching; the button starts at y = 50, below both.
         label(w, "lblValor", "Valor", {10, 12, 40, 17});
         put<QLineEdit>(w, "edtValor", {60, 10, 120, 21});
         put<QPushButton>(w, "B_Grava", {10, 50, 90, 25})->setText("&Gravar");
     },
     nullptr, nullptr},
    {"a label cut",
     [](QWidget* w) { label(w, "lblSaldo", "Saldo do Contrato a Vincular", {10, 10, 60, 17}); }, "cut",
     "F_Teste/lblSaldo"},
    {"a button's caption cut",
     [](QWidget* w) { put<QPushButton>(w, "B_Confirma", {10, 10, 50, 25})->setText("Confirmar &Gravação"); },
     "cut", "F_Teste/B_Confirma"},
    {"a toolbar button too low for its caption under its glyph",
     [](QWidget* w) {
         // This cut is one of height: of the 26 pixels the 20-pixel glyph leaves at most 6 for the
         // caption, while the width of 67 is ample.
         auto* b = put<QToolButton>(w, "B_Novo", {2, 0, 67, 26});
         QPixmap glyph(20, 20);
         glyph.fill(Qt::darkGreen);
         b->setIcon(QIcon(glyph));
         b->setIconSize(QSize(20, 20));
         b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
         b->setText("Novo");
     },
     "cut", "F_Teste/B_Novo"},
    {"a check box's caption cut",
     [](QWidget* w) { put<QCheckBox>(w, "chkAdiantamento", {10, 10, 70, 20})->setText("Adiantamento de contrato"); },
     "cut", "F_Teste/chkAdiantamento"},
    {"a radio item's caption cut",
     [](QWidget* w) { put<QRadioButton>(w, "rbCodBarras", {10, 10, 90, 20})->setText("Código de Barras"); },
     "cut", "F_Teste/rbCodBarras"},
    {"an edit's text cut",
     [](QWidget* w) { put<QLineEdit>(w, "edtFavorecido", {10, 10, 80, 21})->setText("Comercial Exportadora Ltda"); },
     "cut", "F_Teste/edtFavorecido"},
    {"an edit too narrow to read what is typed",
     [](QWidget* w) { put<QLineEdit>(w, "edtPesquisa", {10, 10, 28, 21}); }, "cut", "F_Teste/edtPesquisa"},
    {"a column title cut",
     [](QWidget* w) { grid(w, {"Valor Liquidação"}, {"1,00"}, 40, {10, 10, 300, 120}); }, "cut",
     "F_Teste/grdTeste/Valor Liquidação"},
    {"a cell cut",
     [](QWidget* w) { grid(w, {"Data"}, {"07/12/2024 10:30:00"}, 60, {10, 10, 300, 120}); }, "cut",
     "F_Teste/grdTeste/Data"},
    {"a raw field name as a column title",
     [](QWidget* w) {
         // The width of 250 gives the long title room, so that its wording is found and not a cut
         // as well.
         auto* g = grid(w, {"RAZAO_SOCIAL_FAVORECIDO"}, {"Ana"}, 250, {10, 10, 300, 120});
         g->setColumnWidth(0, 250);
     },
     "title", "F_Teste/grdTeste/RAZAO_SOCIAL_FAVORECIDO"},
    {"columns beyond the grid and no scroll bar",
     [](QWidget* w) {
         auto* g = grid(w, {"A", "B", "C"}, {"1", "2", "3"}, 150, {10, 10, 300, 120});
         // Three columns of 150 need 450 pixels and the grid has 300. Under the default policy a
         // scroll bar would appear and the columns could be reached.
         g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
     },
     "scroll", "F_Teste/grdTeste"},
    {"two controls on top of one another",
     [](QWidget* w) {
         // edtA covers x 10 to 110 and edtB starts at 100, five pixels lower, so they share an
         // area 10 wide and 16 high. The finding is placed at the first of the two.
         put<QLineEdit>(w, "edtA", {10, 10, 100, 21});
         put<QLineEdit>(w, "edtB", {100, 15, 100, 21});
     },
     "overlap", "F_Teste/edtA"},
    {"a label touching its value",
     [](QWidget* w) {
         QLabel* l = label(w, "lblDistribuir", "A Distribuir", {10, 10, 80, 17});
         // The label is shrunk to its text before its width is read, so the value starts right
         // where the text ends. With the original width of 80, slack could remain between the two.
         l->adjustSize();
         auto* v = label(w, "lblValorDistribuir", "1.000,00", {10 + l->width(), 10, 80, 17});
         v->adjustSize();
     },
     "touch", "F_Teste/lblDistribuir"},
    {"a raw amount in a control whose format gives another text",
     [](QWidget* w) {
         // A plain edit gets by hand the properties that describe a field, which lets its text
         // disagree with its format: the format would group the digits, and the text is the bare
         // number.
         auto* e = put<QLineEdit>(w, "edtTotal", {10, 10, 150, 21});
         e->setText("1470621.51");
         e->setFocusPolicy(Qt::NoFocus);  // a focused edit shows the edit form
         e->setProperty("korvaField", "TOTAL");
         e->setProperty("korvaFieldType", "Float");
         e->setProperty("korvaDisplayFormat", "(R$) ##,###,##0.00");
         e->setProperty("korvaValue", "1470621.51");
     },
     "format", "F_Teste/edtTotal"},
    {"a window beyond the screen", [](QWidget* w) { w->resize(1400, 700); }, "screen", "F_Teste"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class LookRules : public ::testing::TestWithParam<Case> {
protected:
    // The application must exist before the first widget. A member initializer runs before the
    // test body, and the comma operator turns the call into a value to store.
    bool app_ = (ui::testkit::ensureApp(), true);
};

TEST_P(LookRules, FindWhatTheWindowBreaks) {
    const Case& c = GetParam();
    auto win = window();
    c.build(win.get());
    // The window is shown only after it is built, because a child added to a visible parent stays
    // hidden until it is shown itself. Pending events are then handled so that layout and scroll
    // bars are settled when inspected.
    win->show();
    QApplication::processEvents();
    const QList<host::look::Finding> found = check(inspectWindow(win.get()));
    QStringList texts;
    for (const auto& f : found) texts << f.text();
    if (!c.rule) {
        EXPECT_TRUE(found.isEmpty()) << texts.join("\n").toStdString();
        return;
    }
    // Stops the test here on any other count, as the lines below read the first finding.
    ASSERT_EQ(found.size(), 1) << c.what << ":\n" << texts.join("\n").toStdString();
    EXPECT_EQ(found[0].rule, c.rule) << texts.join("\n").toStdString();
    EXPECT_EQ(found[0].where, c.where) << texts.join("\n").toStdString();
}

// Each entry becomes a test numbered by its position in the table, so inserting one in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Windows, LookRules, ::testing::ValuesIn(kCases));

// A real numeric edit tells what it shows, and shows what its format gives: the rules find
// nothing; the JSON carries the field, its class, format and value, and a grid's columns.
TEST(Inspect, DescribesDataAwareControlsAndGrids) {
    ui::testkit::ensureApp();
    // Locals are destroyed in reverse order: the source goes first, then the window, then the
    // table, which therefore outlives the source that points to it.
    db::MemTable table;
    db::FieldDef valor("VALOR", db::FieldClass::Float);
    valor.displayFormat = "##,###,##0.00";
    table.declareField(valor);
    table.open();
    table.append();
    table.fieldByName("VALOR").setAsFloat(1470621.51);
    table.post();
    auto win = window();
    ui::DataSource source(win.get(), "DS_Teste", &table);
    auto* edit = new ui::DBNumEdit(win.get(), "edtValor");
    edit->setGeometry(10, 10, 150, 21);
    edit->bind(&source, "VALOR");
    edit->setFocusPolicy(Qt::NoFocus);  // unfocused, it shows the display form
    auto* g = grid(win.get(), {"Valor", "Nome"}, {"1,00", "Ana"}, 80, {10, 40, 120, 100});
    win->show();
    QApplication::processEvents();

    const QJsonObject o = inspectWindow(win.get());
    EXPECT_EQ(o["name"].toString().toStdString(), "F_Teste");
    // Controls are looked up by name, not by position. One that is not found leaves its object
    // empty, and the expectations below then fail.
    QJsonObject e, gr;
    for (const QJsonValue& v : o["controls"].toArray()) {
        if (v["name"] == "edtValor") e = v.toObject();
        if (v["name"] == "grdTeste") gr = v.toObject();
    }
    // The format is written with a comma for thousands and a point for decimals, but the text
    // shown has them the other way round.
    EXPECT_EQ(e["text"].toString().toStdString(), "1.470.621,51");
    EXPECT_EQ(e["field"].toString().toStdString(), "VALOR");
    EXPECT_EQ(e["fieldType"].toString().toStdString(), "Float");
    EXPECT_EQ(e["displayFormat"].toString().toStdString(), "##,###,##0.00");
    EXPECT_EQ(e["value"].toString().toDouble(), 1470621.51);
    EXPECT_EQ(e["geometry"].toArray(), (QJsonArray{10, 10, 150, 21}));
    EXPECT_TRUE(e["enabled"].toBool());
    // Text sizes depend on the fonts of the machine, so they are only required to be positive.
    EXPECT_GT(e["textSize"].toArray()[0].toInt(), 0);
    ASSERT_EQ(gr["columns"].toArray().size(), 2);
    const QJsonObject col = gr["columns"].toArray()[1].toObject();
    EXPECT_EQ(col["title"].toString().toStdString(), "Nome");
    EXPECT_EQ(col["width"].toInt(), 80);
    EXPECT_GT(col["titleWidth"].toInt(), 0);
    EXPECT_EQ(col["cells"].toArray()[0].toObject()["text"].toString().toStdString(), "Ana");
    EXPECT_GT(col["cells"].toArray()[0].toObject()["width"].toInt(), 0);
    // 160 pixels of columns in a narrower grid: the scroll bar shows.
    EXPECT_TRUE(gr["horizontalScrollBar"].toBool());
    // The columns are wider than the grid here too, but the visible scroll bar keeps the scroll
    // rule from reporting it.
    EXPECT_TRUE(check(o).isEmpty());
    (void)g;
}

TEST(KnownFindings, EachNeedsItsReason) {
    // The comment and the blank line give no entry. In the third line " -- " separates the key, a
    // finding's place and rule, from the reason.
    const auto known = host::look::readKnown("# comment\n\nF_X/edtA cut -- mended on branch mend52\n");
    ASSERT_EQ(known.size(), 1);
    EXPECT_EQ(known[0].key, "F_X/edtA cut");
    EXPECT_EQ(known[0].reason, "mended on branch mend52");
    // An entry without a reason makes the whole read fail instead of being skipped.
    EXPECT_THROW(host::look::readKnown("F_X/edtA cut\n"), std::runtime_error);
}

}  // namespace
