// The test kit's measures of what a screen shows, each on a small window that keeps its rule and
// on one that breaks it: a cut caption, a label touching its field, a cut column title, a cut
// footer sum, columns out of sight without a scroll bar, a bold cell cut.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/db/query.h"
#include "platform/ui/datasource.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/testing/look.h"
#include "platform/ui/testing/scripted.h"

namespace {

using namespace ui;

class Look : public ::testing::Test {
protected:
    bool app_ = (testkit::ensureApp(), true);
    void SetUp() override {
        table.declareField("CONTRATO", db::FieldClass::String, 40);
        table.declareField("VALOR", db::FieldClass::Float);
        table.open();
        table.append();
        table.fieldByName("CONTRATO").setAsString("Contrato de câmbio de exportação 1");
        table.fieldByName("VALOR").setAsFloat(1470621.51);
        table.post();
    }
    void mostra(QWidget& w) {
        w.show();
        testkit::processEvents();
    }

    db::MemTable table;
};

// A label and an edit side by side, `gap` pixels apart; the label `width` pixels wide (0: its own).
struct Par {
    explicit Par(int gap, int width = 0) {
        auto* g = new QGridLayout(&window);
        g->setHorizontalSpacing(gap);
        g->addWidget(label, 0, 0);
        g->addWidget(edit, 0, 1);
        if (width > 0) label->setFixedWidth(width);
        window.resize(300, 40);
    }
    QWidget window;
    QLabel* label = new QLabel(QStringLiteral("Saldo do Contrato a Vincular"), &window);
    QLineEdit* edit = new QLineEdit(&window);
};

TEST_F(Look, LabelsAndTheirFields) {
    struct Caso {
        const char* nome;
        int gap;
        int width;
        bool fits;
        bool apart;
    };
    const Caso casos[] = {
        {"apart and whole", 6, 0, true, true},
        {"touching its field", 0, 0, true, false},
        {"cut short", 6, 40, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Par p(c.gap, c.width);
        mostra(p.window);
        EXPECT_EQ(bool(testkit::TextsFit(&p.window)), c.fits);
        EXPECT_EQ(bool(testkit::LabelsStandApart(&p.window)), c.apart);
    }
}

TEST_F(Look, GridTitlesSumsAndScrollBar) {
    struct Caso {
        const char* nome;
        int titulo;  // the width of the column titled "Valor Original Faturamento (R$)"
        int valor;   // the width of the value column, with its sum "(R$) 1.470.621,51"
        bool semBarra;
        bool fits;
    };
    const Caso casos[] = {
        {"everything whole", 220, 140, false, true},
        {"a title cut", 100, 140, false, false},
        {"a sum cut", 220, 90, false, false},
        {"columns out of sight, no scroll bar", 220, 140, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Form form(nullptr);
        auto* ds = new DataSource(&form, "DS", &table);
        auto* grid = new DBGrid(&form, "grd");
        grid->setDataSource(ds);
        grid->setColumns({{"CONTRATO", "Valor Original Faturamento (R$)", c.titulo},
                          {"VALOR", "Valor", c.valor, {}, ",0.00"}});
        // As a clerk may drag it, below what its title needs.
        grid->setColumnWidth(0, c.titulo);
        grid->setFooterSum("VALOR", "(R$) ,0.00");
        if (c.semBarra) grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->resize(c.semBarra ? 200 : 420, 120);
        form.resize(440, 140);
        mostra(form);
        EXPECT_EQ(bool(testkit::GridFits(grid)), c.fits) << testkit::GridFits(grid).message();
    }
}

TEST_F(Look, BoldCellsNeedTheirRoom) {
    for (const bool negrito : {false, true}) {
        SCOPED_TRACE(negrito);
        Form form(nullptr);
        auto* ds = new DataSource(&form, "DS", &table);
        auto* grid = new DBGrid(&form, "grd");
        grid->setDataSource(ds);
        // Room for the plain text, not for the bold one.
        const int plain = grid->fontMetrics().horizontalAdvance(QStringLiteral("1.470.621,51")) + 7;
        grid->setColumns({{"VALOR", "Valor", plain, {}, ",0.00"}});
        grid->setCellStyle([negrito](const CellContext&) {
            CellStyle s;
            s.bold = negrito;
            return s;
        });
        grid->resize(300, 100);
        form.resize(320, 120);
        mostra(form);
        EXPECT_EQ(bool(testkit::CellsFit(grid, {"VALOR"})), !negrito);
    }
}

}  // namespace
