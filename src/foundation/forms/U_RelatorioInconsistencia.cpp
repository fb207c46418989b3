#include "U_RelatorioInconsistencia.h"

#include "U_Relatorio_Default5.h"

namespace inconsistencia {

report::Report Relatorio(const QString& empresa, const QString& periodo) {
    using report::Element;
    report::Report r;
    r.page.margins = QMarginsF(report::mm(6.35), report::mm(6.35), report::mm(6.35), report::mm(19.05));
    r.formatter = relatorio::TextoFormatado;
    const double width = r.page.contentWidth(QPageLayout::Portrait);
    const QFont bold = [] {
        QFont f(QStringLiteral("Arial"), 9);
        f.setBold(true);
        return f;
    }();

    report::Band& h = r.pageHeader;
    h.height = 88;
    Element title = Element::label(QRectF(0, 0, width, 24), QStringLiteral("Relação Inconsistências Contabilização"),
                                   Qt::AlignRight);
    title.font = QFont(QStringLiteral("Arial"), 14);
    title.font.setBold(true);
    h.elements.push_back(title);
    auto label = [&](QRectF rect, const QString& text, const char* name = "") {
        Element e = Element::label(rect, text);
        e.name = name;
        e.font = bold;
        h.elements.push_back(e);
    };
    label(QRectF(0, 30, 60, 16), QStringLiteral("Empresa:"));
    label(QRectF(62, 30, width - 62, 16), empresa, "pplbEmpresa");
    label(QRectF(0, 48, 60, 16), QStringLiteral("Período:"));
    label(QRectF(62, 48, width - 62, 16), periodo, "pplbPeriodo");
    h.elements.push_back(Element::shapeOf(QRectF(0, 66, width, 2), report::ShapeType::HorizontalLine));

    // Columns: empresa, data, chave, espécie, documento, descrição (the rest of the width).
    struct Col {
        const char* caption;
        const char* field;
        double left, width;
        Qt::Alignment align;
    };
    const Col cols[] = {
        {"Empresa", "CODIGO_EMPRESA", 0, 55, Qt::AlignLeft},
        {"Data", "DATA", 58, 70, Qt::AlignLeft},
        {"Chave", "CHAVE", 131, 60, Qt::AlignRight},
        {"Espécie", "ESPECIE", 197, 55, Qt::AlignLeft},
        {"Documento", "DOCUMENTO", 255, 90, Qt::AlignLeft},
        {"Descrição", "DESCRICAO_ERRO", 348, width - 348, Qt::AlignLeft},
    };
    r.detail.height = 16;
    for (const Col& c : cols) {
        label(QRectF(c.left, 70, c.width, 16), QString::fromUtf8(c.caption));
        h.elements.back().alignment = c.align;
        Element v = Element::dataField(QRectF(c.left, 0, c.width, 16), c.field, {}, c.align);
        v.font = QFont(QStringLiteral("Arial"), 8);
        v.stretch = std::string_view(c.field) == "DESCRICAO_ERRO";
        if (std::string_view(c.field) == "DATA") v.format = QStringLiteral("dd/mm/yyyy");
        r.detail.elements.push_back(v);
    }

    report::Band& f = r.pageFooter;
    f.height = 22;
    f.elements.push_back(Element::shapeOf(QRectF(0, 0, width, 2), report::ShapeType::HorizontalLine));
    Element issued = Element::label(QRectF(0, 4, 50, 16), QStringLiteral("Emissão:"));
    issued.font = QFont(QStringLiteral("Arial"), 8);
    f.elements.push_back(issued);
    Element date = Element::systemValue(QRectF(52, 4, 120, 16), report::SystemValue::PrintDate);
    date.font = issued.font;
    f.elements.push_back(date);
    Element pag = Element::label(QRectF(width - 90, 4, 40, 16), QStringLiteral("Pag.:"));
    pag.font = issued.font;
    f.elements.push_back(pag);
    Element page = Element::systemValue(QRectF(width - 50, 4, 50, 16), report::SystemValue::PageNumber, Qt::AlignRight);
    page.font = issued.font;
    f.elements.push_back(page);
    return r;
}

report::Document Prepara(db::Dataset& inconsistencias, const QString& empresa, const QString& periodo) {
    const report::Report r = Relatorio(empresa, periodo);
    const relatorio::DatasetSource source(inconsistencias, r);
    return report::layout(r, source);
}

bool Imprime(db::Dataset& inconsistencias, const QString& empresa, const QString& periodo, QWidget* parent) {
    return relatorio::Imprime(Prepara(inconsistencias, empresa, periodo), parent,
                              QStringLiteral("Relação Inconsistências Contabilização"));
}

}  // namespace inconsistencia
