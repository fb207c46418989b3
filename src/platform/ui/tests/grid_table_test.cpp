// The grid table: each row makes its control with its name and class, bound to its field, in
// its cell, kept where the screen asked; descriptions are shown and never typed into.
#include <QGridLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/db/dataset.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/grid_table.h"
#include "platform/ui/testing/scripted.h"
#include "platform/ui/widgets.h"

namespace {

using namespace ui;
using ui::grid_table::Kind;

// Fills a layout from five rows and checks class, binding, look, cell and order of the controls
// that come out.
TEST(GridTable, RowsMakeNamedBoundControlsInTheirCells) {
    testkit::ensureApp();
    // Declared before parent, so it is destroyed after the data source and the controls bound to
    // it.
    db::MemTable table;
    table.declareField("CODIGO", db::FieldClass::Float);
    table.declareField("NOME", db::FieldClass::String, 30);
    table.open();
    table.append();
    table.fieldByName("CODIGO").setAsInteger(7);
    table.fieldByName("NOME").setAsString("Sete");
    table.post();

    QWidget parent;
    DataSource source(&parent, "DS", &table);
    auto* grid = new QGridLayout(&parent);
    // These start null so that the assertion after fill can tell whether the rows really wrote
    // their controls back.
    Label* rotulo = nullptr;
    DBNumEdit* codigo = nullptr;
    SpeedButton* botao = nullptr;
    DBEdit* nome = nullptr;
    // A row reads: kind, name, caption or field, grid row, grid column, column span, then
    // optionally the pointer to fill and the alignment.
    grid_table::fill(*grid, &parent, &source,
                     {
                         {Kind::Label, "Label1", "Código", 0, 0, 1, rotulo},
                         {Kind::NumEdit, "NumCodigo", "CODIGO", 0, 1, 1, codigo},
                         {Kind::Button, "SpeedButton1", "", 0, 2, 1, botao, Qt::AlignLeft},
                         {Kind::Shown, "EditNome", "NOME", 0, 3, 2, nome},
                         {Kind::Memo, "MemoNome", "NOME", 1, 0, 5},
                     });

    ASSERT_TRUE(rotulo && codigo && botao && nome);
    EXPECT_EQ(rotulo->text(), "Código");
    EXPECT_EQ(codigo->objectName(), "NumCodigo");
    EXPECT_EQ(codigo->className(), "TcxDBCalcEdit");
    // The button's row gave an empty caption, and the button shows three dots instead.
    EXPECT_EQ(botao->text(), "...");
    EXPECT_EQ(nome->text(), "Sete");
    // Kind::Shown gives a DBEdit that displays its field but takes no typing and no tab stop, in
    // the menu colour. The NumEdit below is the contrast: editable and reachable by Tab.
    EXPECT_TRUE(nome->ReadOnly());
    EXPECT_FALSE(nome->TabStop());
    EXPECT_EQ(nome->Color(), clMenu);
    EXPECT_FALSE(codigo->ReadOnly());
    EXPECT_TRUE(codigo->TabStop());
    // The memo's row passes no pointer, so the control is found by its object name.
    auto* memo = parent.findChild<DBMemo*>("MemoNome");
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->toPlainText(), "Sete");

    // Cells, spans and alignment as the rows say; the controls in the rows' order.
    int row, column, rowSpan, columnSpan;
    // A row carries a column span only, so the row span read back is 1: EditNome sits at row 0,
    // column 3 and covers two columns.
    grid->getItemPosition(grid->indexOf(nome), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ((std::vector<int>{row, column, rowSpan, columnSpan}), (std::vector<int>{0, 3, 1, 2}));
    grid->getItemPosition(grid->indexOf(memo), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ((std::vector<int>{row, column, rowSpan, columnSpan}), (std::vector<int>{1, 0, 1, 5}));
    EXPECT_EQ(grid->itemAt(grid->indexOf(botao))->alignment(), Qt::AlignLeft);
    // Children are listed in creation order, which is also Qt's default tab order. The filter
    // drops children that are no widgets, such as the layout.
    QStringList ordem;
    for (QObject* c : parent.children())
        if (c->isWidgetType()) ordem << c->objectName();
    EXPECT_EQ(ordem, (QStringList{"Label1", "NumCodigo", "SpeedButton1", "EditNome", "MemoNome"}));
}

TEST(GridTable, AControlTheScreenMakesTakesItsNameCellAndPlaceInTheOrder) {
    testkit::ensureApp();
    QWidget parent;
    auto* grid = new QGridLayout(&parent);
    Label* rotulo = nullptr;
    Edit* data = nullptr;
    QWidget* madeOn = nullptr;
    // The factory for a Kind::Own row: it receives the parent and the row's name and returns the
    // finished control, class name included.
    auto dateEdit = [&](QWidget* p, const char* name) {
        madeOn = p;
        return new Edit(p, name, "TcxDateEdit");
    };
    // A null data source will do here because no row is bound to a field. The last row also leaves
    // out span and pointer.
    grid_table::fill(*grid, &parent, nullptr,
                     {
                         {Kind::Label, "lblPeriodo", "Período:", 0, 0, 1, rotulo},
                         {Kind::Own, "edtData", "", 0, 1, 2, data, {}, dateEdit},
                         {Kind::Label, "lblAte", "a", 0, 3},
                     });
    ASSERT_TRUE(rotulo && data);
    EXPECT_EQ(madeOn, &parent);
    EXPECT_EQ(data->objectName(), "edtData");
    EXPECT_EQ(data->className(), "TcxDateEdit");
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(data), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ((std::vector<int>{row, column, rowSpan, columnSpan}), (std::vector<int>{0, 1, 1, 2}));
    QStringList ordem;
    for (QObject* c : parent.children())
        if (c->isWidgetType()) ordem << c->objectName();
    // The factory's control stands between the two labels, so it is called when its row's turn
    // comes and not after the others.
    EXPECT_EQ(ordem, (QStringList{"lblPeriodo", "edtData", "lblAte"}));
}

}  // namespace
