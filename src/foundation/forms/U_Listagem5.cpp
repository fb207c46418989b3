#include "U_Listagem5.h"

#include <QHeaderView>

#include "C_EntryGrid2.h"
#include "C_EntryGrid5.h"
#include "U_Listagem.h"
#include "platform/ui/classes.h"
#include "platform/ui/grid.h"

namespace {

report::FieldClass classeDe(const db::Field* f) {
    if (f == nullptr) return report::FieldClass::Other;
    switch (f->fieldClass()) {
    case db::FieldClass::String: return report::FieldClass::String;
    case db::FieldClass::Float: return report::FieldClass::Float;
    case db::FieldClass::Integer: return report::FieldClass::Integer;
    case db::FieldClass::DateTime: return report::FieldClass::DateTime;
    case db::FieldClass::Date: return report::FieldClass::Date;
    case db::FieldClass::Memo: return report::FieldClass::Memo;
    case db::FieldClass::Blob: return report::FieldClass::Blob;
    case db::FieldClass::Boolean: return report::FieldClass::Boolean;
    case db::FieldClass::Unknown: break;
    }
    return report::FieldClass::Other;
}

// The grid's columns as it shows them, in display order: title, field, format, width and the
// alignments of title and values. A hidden column keeps the width it was given.
std::vector<report::ListingColumn> colunasDe(ui::DBGrid& grid) {
    std::vector<report::ListingColumn> out;
    ui::DatasetModel& model = grid.datasetModel();
    const QHeaderView* header = grid.horizontalHeader();
    const std::vector<ui::GridColumn>& declared = grid.columns();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        const db::Field* f = model.fieldAt(c);
        ui::GridColumn gc;
        if (c < static_cast<int>(declared.size())) gc = declared[static_cast<size_t>(c)];
        else if (f != nullptr) gc.field = f->name();

        report::ListingColumn col;
        col.caption = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        col.field = gc.field;
        col.format = QString::fromStdString(!gc.displayFormat.empty() ? gc.displayFormat
                                            : f != nullptr            ? f->displayFormat()
                                                                      : std::string());
        col.visible = !grid.isColumnHidden(c);
        col.width = col.visible ? grid.columnWidth(c) : gc.width >= 0 ? gc.width : header->defaultSectionSize();
        col.fieldClass = classeDe(f);
        const QVariant title = model.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
        col.titleAlignment =
            (title.isValid() ? Qt::Alignment(title.toInt()) : header->defaultAlignment()) & Qt::AlignHorizontal_Mask;
        // As the grid aligns its cells: the column's own alignment, else numbers right.
        const bool numero =
            col.fieldClass == report::FieldClass::Float || col.fieldClass == report::FieldClass::Integer;
        col.alignment = gc.alignment ? gc.alignment & Qt::AlignHorizontal_Mask
                        : numero     ? Qt::AlignRight
                                     : Qt::AlignLeft;
        out.push_back(std::move(col));
    }
    return out;
}

}  // namespace

void Listagem::bandas(TF_Relatorio_Default5& rpt, const char* headerLine, const char* footerLine) {
    rpt.Relatorio.columnHeader.height = 20;
    rpt.Relatorio.columnHeader.background = QColor(Qt::lightGray);  // silver
    rpt.Relatorio.detail.height = 18;
    rpt.Relatorio.detail.background = QColor(Qt::white);
    for (const char* name : {headerLine, footerLine}) {
        if (report::Element* e = rpt.item(QString::fromLatin1(name))) e->visible = false;
    }
}

void Listagem::cria(TF_Relatorio_Default5& rpt, report::ListingSource source, ui::DBGrid& grid,
                    report::ListingLayout& layout) {
    db::Dataset* dataset = grid.dataSource() != nullptr ? grid.dataSource()->dataset() : nullptr;
    if (dataset == nullptr) return;
    rpt.DataSet = dataset;
    layout = report::layoutListing(source, colunasDe(grid), rpt.Relatorio.page);
    report::applyListing(layout, rpt.Relatorio);
    for (const char* name : {"QRLabel5", "QRSysData1", "QRLabel6", "QRSysData2"}) {
        if (report::Element* e = rpt.item(QString::fromLatin1(name))) e->rect.translate(layout.footerShift, 0);
    }
}

TF_Listagem5::TF_Listagem5() { bandas(*this, "QRShape2", "ShapeRodape"); }

void InstalaListagem5() {
    entrygrid5::setListagem([](QObject* view, const QString& title) {
        auto* grid = dynamic_cast<ui::DBGrid*>(view);
        if (grid == nullptr) return;
        TF_Listagem5 listagem;  // released when the preview closes or fails
        if (ui::isA(view, "TcxGridDBBandedTableView")) listagem.CriaRelatorioBandTV(*grid);
        else if (ui::isA(view, "TcxGridDBTableView")) listagem.CriaRelatorioTV(*grid);
        else listagem.CriaRelatorio(*grid);
        listagem.QRLabel1().text = title;
        listagem.Preview();
    });
    // Generation 2 lists a data grid on the older listing, a grid-suite view on this one.
    entrygrid2::setListagem([](ui::DBGrid& view, entrygrid2::ViewKind kind, const QString& title) {
        if (kind == entrygrid2::ViewKind::DataGrid) {
            TF_Listagem listagem;
            listagem.CriaRelatorio(view);
            listagem.QRLabel1().text = title;
            listagem.Preview();
            return;
        }
        TF_Listagem5 listagem;
        if (kind == entrygrid2::ViewKind::BandedView) listagem.CriaRelatorioBandTV(view);
        else listagem.CriaRelatorioTV(view);
        listagem.QRLabel1().text = title;
        listagem.Preview();
    });
}
