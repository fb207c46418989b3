#pragma once
// A listing on a default page layout (logo, title, footer with print date and page number), with
// generated rows, as the list screens will print them.
#include <QString>

#include "platform/report/listing.h"

namespace report::fixture {

inline std::vector<ListingColumn> contractColumns() {
    return {
        {"Contrato", "CONTRATO", {}, 90, FieldClass::Integer},
        {"Banco", "BANCO", {}, 260, FieldClass::String},
        {"Data", "DATA", {}, 90, FieldClass::Date},
        {"Valor", "VALOR", {}, 120, FieldClass::Float},
        {"Situação", "SITUACAO", {}, 120, FieldClass::String},
    };
}

inline TableDataSource contractRows(int count) {
    TableDataSource data({"CONTRATO", "BANCO", "DATA", "VALOR", "SITUACAO"});
    for (int i = 1; i <= count; ++i)
        data.addRow({text::Variant(i), text::Variant("Banco " + std::to_string(i % 7)),
                     text::Variant(text::DateTime{45000.0 + i % 300}), text::Variant(i * 10.25),
                     text::Variant(i % 3 ? "Aberto" : "Liquidado")});
    return data;
}

// The layout of a listing, with the footer items shifted when the page turned.
inline Report listing(const std::vector<ListingColumn>& columns, const QString& title,
                      ListingSource source = ListingSource::DataGrid5) {
    Report r;
    r.page.margins = QMarginsF(mm(10), mm(10), mm(10), mm(10));
    const ListingLayout placed = layoutListing(source, columns, r.page);
    r.page.orientation = placed.orientation;
    const double width = r.page.contentRect().width();

    r.pageHeader.height = 60;
    QImage logo(120, 40, QImage::Format_RGB32);
    logo.fill(QColor(0, 70, 140));
    r.pageHeader.elements.push_back(Element::picture(QRectF(0, 5, 120, 40), logo, true));
    Element caption = Element::label(QRectF(width - 420, 10, 420, 30), title, Qt::AlignRight);
    caption.name = "QRLabel1";
    caption.font = QFont("Arial", 14, QFont::Bold);
    r.pageHeader.elements.push_back(caption);

    r.columnHeader.height = 20;
    r.columnHeader.background = QColor(192, 192, 192);
    r.detail.height = 17;

    r.pageFooter.height = 26;
    const struct {
        const char* name;
        Element e;
    } footer[] = {
        {"QRLabel5", Element::label(QRectF(0, 6, 60, 17), "Emissão:")},
        {"QRSysData1", Element::systemValue(QRectF(64, 6, 150, 17), SystemValue::PrintDateTime)},
        {"QRLabel6", Element::label(QRectF(330, 6, 50, 17), "Página:")},
        {"QRSysData2", Element::systemValue(QRectF(384, 6, 40, 17), SystemValue::PageNumber)},
    };
    for (const auto& f : footer) {
        Element e = f.e;
        e.name = f.name;
        r.pageFooter.elements.push_back(e);
    }
    applyListing(placed, r);
    for (const char* name : {"QRLabel5", "QRSysData1", "QRLabel6", "QRSysData2"})
        r.pageFooter.find(name)->rect.translate(placed.footerShift, 0);
    return r;
}

}  // namespace report::fixture
