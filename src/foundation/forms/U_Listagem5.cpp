#include "U_Listagem5.h"

void Listagem::bandas(TF_Relatorio_Default5& rpt, const char* headerLine, const char* footerLine) {
    rpt.Relatorio.columnHeader.height = 20;
    rpt.Relatorio.columnHeader.background = QColor(Qt::lightGray);  // silver
    rpt.Relatorio.detail.height = 18;
    rpt.Relatorio.detail.background = QColor(Qt::white);
    for (const char* name : {headerLine, footerLine}) {
        if (report::Element* e = rpt.item(QString::fromLatin1(name))) e->visible = false;
    }
}

void Listagem::cria(TF_Relatorio_Default5& rpt, report::ListingSource source, const ColunasListagem& colunas,
                    report::ListingLayout& layout) {
    if (colunas.dataset == nullptr) return;
    rpt.DataSet = colunas.dataset;
    layout = report::layoutListing(source, colunas.columns, rpt.Relatorio.page);
    report::applyListing(layout, rpt.Relatorio);
    for (const char* name : {"QRLabel5", "QRSysData1", "QRLabel6", "QRSysData2"}) {
        if (report::Element* e = rpt.item(QString::fromLatin1(name))) e->rect.translate(layout.footerShift, 0);
    }
}

TF_Listagem5::TF_Listagem5() { bandas(*this, "QRShape2", "ShapeRodape"); }
