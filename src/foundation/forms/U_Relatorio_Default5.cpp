#include "U_Relatorio_Default5.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

#include "U_KORVA.h"
#include "U_Preview.h"
#include "platform/db/field.h"
#include "platform/report/render.h"
#include "platform/text/case.h"
#include "platform/text/format.h"
#include "platform/ui/wait_cursor.h"

namespace relatorio {

QString TextoFormatado(const text::Variant& value, const QString& format) {
    switch (value.type()) {
    case text::Variant::Type::Null: return QString();
    case text::Variant::Type::Int:
    case text::Variant::Type::Int64:
    case text::Variant::Type::Double:
        if (format.isEmpty()) return QString::fromStdString(text::floatToStr(value.toDouble()));
        return QString::fromStdString(text::formatFloat(format.toStdString(), value.toDouble()));
    case text::Variant::Type::DateTime:
        if (format.isEmpty()) return QString::fromStdString(text::dateTimeToStr(value.toDateTime()));
        return QString::fromStdString(text::formatDateTime(format.toStdString(), value.toDateTime()));
    case text::Variant::Type::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case text::Variant::Type::Blob: return QString();
    case text::Variant::Type::Text: break;
    }
    return QString::fromStdString(value.toString());
}

DatasetSource::DatasetSource(db::Dataset& ds, const report::Report& printed) : ds_(ds) {
    const std::vector<std::string> wanted = report::printedFields(printed);
    std::vector<const db::Field*> taken;
    for (const db::Field* f : ds.fields()) {
        names_.push_back(f->name());
        const bool shown = std::any_of(wanted.begin(), wanted.end(),
                                       [f](const std::string& w) { return text::sameText(w, f->name()); });
        copied_.push_back(shown ? width_++ : -1);
        if (shown) taken.push_back(f);
    }
    if (!ds.active()) return;
    const int keep = ds.currentRow();
    ds.disableControls();
    values_.reserve(static_cast<size_t>(ds.rowCount()) * taken.size());
    for (int r = 0; r < ds.rowCount(); ++r) {
        ds.setCurrentRow(r);
        for (const db::Field* f : taken) {
            // A masked text prints as the grid shows it: "100.007.331", not the digits kept.
            const bool masked = f->fieldClass() == db::FieldClass::String && !f->editMask().empty() && !f->isNull();
            values_.push_back(masked ? text::Variant(f->textAt(r)) : f->value());
        }
        ++rows_;
    }
    if (keep >= 0) ds.setCurrentRow(keep);
    ds.enableControls();
}

int DatasetSource::columnIndex(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i) {
        if (QString::fromStdString(names_[i]).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

text::Variant DatasetSource::value(int row, int column) const {
    if (row < 0 || row >= rows_) throw std::out_of_range("DatasetSource: row out of range");
    const int at = copied_.at(static_cast<size_t>(column));
    if (at < 0) return ds_.fields()[static_cast<size_t>(column)]->valueAt(row);
    return values_[static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(at)];
}

namespace {
PdfChooser& pdfChooser() {
    static PdfChooser c = [](QWidget* parent, const QString& title) {
        QString name = title.isEmpty() ? QStringLiteral("relatorio") : title;
        name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Salvar relatório em PDF"), name + ".pdf",
                                            QStringLiteral("PDF (*.pdf)"));
    };
    return c;
}
std::function<bool()>& printerCheck() {
    static std::function<bool()> c = [] { return !QPrinterInfo::availablePrinters().isEmpty(); };
    return c;
}
}  // namespace

void setPdfChooser(PdfChooser chooser) { pdfChooser() = std::move(chooser); }
QString chooseTargetPdf(QWidget* parent, const QString& title) { return pdfChooser()(parent, title); }
void setPrinterCheck(std::function<bool()> check) { printerCheck() = std::move(check); }
bool hasPrinter() { return printerCheck()(); }

bool Imprime(const report::Document& doc, QWidget* parent, const QString& title) {
    if (!hasPrinter()) {
        const QString path = chooseTargetPdf(parent, title);
        if (path.isEmpty()) return false;
        report::writePdf(doc, path, title);
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    report::preparePrinter(printer, doc.page);
    printer.setDocName(title);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    report::print(doc, printer);
    return true;
}

}  // namespace relatorio

// ------------------------------------------------------------------------------ the layout

TF_Relatorio_Default5::TF_Relatorio_Default5()
    : TF_Relatorio_Default5(Estilo{QStringLiteral("Arial"), true, "QRShape2", "ShapeRodape"}) {}

TF_Relatorio_Default5::TF_Relatorio_Default5(const Estilo& estilo) {
    using report::Element;
    Relatorio.page = report::PageSetup{};  // A4 portrait
    Relatorio.printIfEmpty = estilo.printIfEmpty;
    Relatorio.formatter = relatorio::TextoFormatado;
    const double width = Relatorio.page.contentWidth(QPageLayout::Portrait);

    report::Band& header = Relatorio.pageHeader;
    header.height = 62;
    Element logo = Element::picture(QRectF(0, 2, 150, 52), QImage(), true);
    logo.name = "QRImage1";
    header.elements.push_back(logo);
    Element title =
        Element::label(QRectF(160, 16, width - 160, 26), QStringLiteral("Título do Relatório"), Qt::AlignRight);
    title.name = "QRLabel1";
    title.font = QFont(estilo.titleFont, 14);
    title.font.setBold(true);
    header.elements.push_back(title);
    Element line = Element::shapeOf(QRectF(0, 58, width, 2), report::ShapeType::HorizontalLine);
    line.name = estilo.headerLine;
    header.elements.push_back(line);

    // The date and page items sit at the right; on a landscape page they move right with it.
    report::Band& footer = Relatorio.pageFooter;
    footer.height = 24;
    Element rule = Element::shapeOf(QRectF(0, 0, width, 2), report::ShapeType::HorizontalLine);
    rule.name = estilo.footerLine;
    footer.elements.push_back(rule);
    const QFont small(QStringLiteral("Arial"), 8);
    auto add = [&](Element e, const char* name) {
        e.name = name;
        e.font = small;
        footer.elements.push_back(e);
    };
    // The caption ends short of the date, whatever the font's width, so that the two never touch.
    add(Element::label(QRectF(width - 304, 6, 60, 16), QStringLiteral("Emissão:"), Qt::AlignRight), "QRLabel5");
    add(Element::systemValue(QRectF(width - 240, 6, 120, 16), report::SystemValue::PrintDateTime), "QRSysData1");
    add(Element::label(QRectF(width - 110, 6, 50, 16), QStringLiteral("Página:")), "QRLabel6");
    add(Element::systemValue(QRectF(width - 60, 6, 60, 16), report::SystemValue::PageNumber), "QRSysData2");
}

TF_Relatorio_Default5::~TF_Relatorio_Default5() = default;

report::Element* TF_Relatorio_Default5::item(const QString& name) {
    for (report::Band* b : {&Relatorio.title, &Relatorio.pageHeader, &Relatorio.columnHeader, &Relatorio.detail,
                            &Relatorio.summary, &Relatorio.pageFooter}) {
        if (report::Element* e = b->find(name)) return e;
    }
    return nullptr;
}

void TF_Relatorio_Default5::carregaLogo() {
    if (logoLoaded_) return;
    logoLoaded_ = true;
    report::Element* logo = item(QStringLiteral("QRImage1"));
    if (logo == nullptr || !logo->visible) return;
    logo->image = LogotipoEmpresa();  // never throws: no logo gives an empty image
}

report::Document TF_Relatorio_Default5::Prepara() {
    carregaLogo();
    if (DataSet != nullptr) {
        const relatorio::DatasetSource source(*DataSet, Relatorio);
        return report::layout(Relatorio, source);
    }
    const report::TableDataSource none({});
    return report::layout(Relatorio, none);
}

report::Document TF_Relatorio_Default5::preparaSobDemanda() {
    carregaLogo();
    if (DataSet != nullptr)
        return report::layoutOnDemand(Relatorio, std::make_shared<const relatorio::DatasetSource>(*DataSet, Relatorio));
    return report::layoutOnDemand(Relatorio, std::make_shared<const report::TableDataSource>(
                                                 std::vector<std::string>{}));
}

void TF_Relatorio_Default5::Preview() {
    const report::Document doc = [this] {
        ui::WaitCursor wait;
        return preparaSobDemanda();
    }();
    TF_Preview* preview = ui::create<TF_Preview>(nullptr);
    try {
        preview->Execute(doc, Relatorio.pageHeader.find(QStringLiteral("QRLabel1"))->text);
    } catch (...) {
        ui::destroy(preview);
        throw;
    }
    ui::destroy(preview);
}
