#pragma once
// The default page layouts of the printed listings: logo and title at the top, issue date and
// time and page number at the bottom, over the report engine. The newer layout prints also
// when there is no row; the older one (U_Relatorio_Default) does not.
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

#include "platform/db/dataset.h"
#include "platform/report/layout.h"
#include "platform/report/report.h"

class QWidget;

namespace relatorio {

// The printed text of a value with a display format, in the library's pt-BR settings.
QString TextoFormatado(const text::Variant& value, const QString& format);

// The rows of a dataset as the report engine reads them. The dataset is walked once, row by row as
// a print walks it, and the values of the fields the report prints are copied on the way; any other
// field (a print hook's) is read from the dataset's rows when asked. A printed text field with an
// edit mask is copied as its display text, mask applied. The dataset's current row is left where
// it was.
class DatasetSource : public report::DataSource {
public:
    DatasetSource(db::Dataset& ds, const report::Report& printed);
    int rowCount() const override { return rows_; }
    int columnIndex(const std::string& name) const override;
    text::Variant value(int row, int column) const override;

private:
    const db::Dataset& ds_;
    std::vector<std::string> names_;
    std::vector<int> copied_;  // per field: its place in a copied row, or -1
    int width_ = 0;            // values per copied row
    int rows_ = 0;
    std::vector<text::Variant> values_;  // the copied rows, one after the other
};

// Where a report goes when the user prints it and no printer is installed: the PDF file the user
// chooses ("" cancels). Tests replace it.
using PdfChooser = std::function<QString(QWidget* parent, const QString& title)>;
void setPdfChooser(PdfChooser chooser);
QString chooseTargetPdf(QWidget* parent, const QString& title);
// Whether a printer is installed; tests replace it.
void setPrinterCheck(std::function<bool()> check);
bool hasPrinter();
// Prints a laid-out report: to a printer chosen in the print dialog, or without a printer to a
// PDF the user chooses. False when the user cancelled.
bool Imprime(const report::Document& doc, QWidget* parent, const QString& title);

}  // namespace relatorio

class TF_Relatorio_Default5 {
public:
    TF_Relatorio_Default5();
    virtual ~TF_Relatorio_Default5();

    report::Report Relatorio;
    db::Dataset* DataSet = nullptr;

    // Named elements of the bands (nullptr when the layout has none of that name).
    report::Element* item(const QString& name);
    // The title label.
    report::Element& QRLabel1() { return *item(QStringLiteral("QRLabel1")); }

    // Lays the report out over the dataset (an empty source without one). The current company's
    // logo is loaded the first time; without one, or when it cannot be read, the area stays empty.
    report::Document Prepara();
    // Shows the report in the preview screen. The preview and its print lay the pages out as they
    // need them (report::layoutOnDemand), so that a long listing never holds all its pages.
    void Preview();

protected:
    struct Estilo {
        QString titleFont;
        bool printIfEmpty;
        const char* headerLine;
        const char* footerLine;
    };
    explicit TF_Relatorio_Default5(const Estilo& estilo);

private:
    void carregaLogo();
    // As Prepara, the pages laid out when they are painted; the dataset must outlive the document.
    report::Document preparaSobDemanda();
    bool logoLoaded_ = false;  // the image's tag of the original
};
