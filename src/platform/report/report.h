#pragma once
// Description of a band report: page, bands, elements and the data that feeds them.
// Lengths are report units: 1/96 inch, a pixel of a 96-dpi screen (A4 is about 794 x 1123).
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPen>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text/variant.h"

namespace report {

constexpr double kUnitsPerInch = 96.0;

// Millimetres to report units.
constexpr double mm(double millimetres) { return millimetres * kUnitsPerInch / 25.4; }
// Report units to points (1/72 inch), the unit of PDF pages.
constexpr double toPoints(double units) { return units * 72.0 / kUnitsPerInch; }

// Raised for a report that cannot be laid out or written (unknown field, unwritable file).
class ReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PageSetup {
    QPageSize paper{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{mm(10), mm(10), mm(10), mm(10)};  // left, top, right, bottom

    // Paper size in report units as oriented.
    QSizeF pageSize() const;
    // The area inside the margins, in page coordinates.
    QRectF contentRect() const;
    // Width available to bands in the given orientation (the same paper and margins).
    double contentWidth(QPageLayout::Orientation o) const;
};

// Rows and columns that feed the fields of a report.
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual int rowCount() const = 0;
    // Index of a column by name (case-insensitive), or -1.
    virtual int columnIndex(const std::string& name) const = 0;
    virtual text::Variant value(int row, int column) const = 0;
};

// A data source held in memory, for small fixed data and tests.
class TableDataSource : public DataSource {
public:
    explicit TableDataSource(std::vector<std::string> columns) : columns_(std::move(columns)) {}
    void addRow(std::vector<text::Variant> row);
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int columnIndex(const std::string& name) const override;
    text::Variant value(int row, int column) const override;

private:
    std::vector<std::string> columns_;
    std::vector<std::vector<text::Variant>> rows_;
};

// Turns a field's value into its printed text with the field's display format.
// The pt-BR formatter of the text layer is plugged in here; the default one ignores the format.
using Formatter = std::function<QString(const text::Variant& value, const QString& format)>;
QString plainText(const text::Variant& value, const QString& format);

enum class SystemValue { PageNumber, PrintDate, PrintTime, PrintDateTime };
enum class ShapeType { Rectangle, Ellipse, HorizontalLine, VerticalLine };

struct Element {
    enum class Kind { Label, Field, System, Shape, Image };

    Kind kind = Kind::Label;
    QString name;       // for callers and hooks to find it
    QRectF rect;        // in band coordinates
    QString text;       // label caption
    std::string field;  // data column of a field
    QString format;     // display format of a field
    SystemValue system = SystemValue::PageNumber;
    Qt::Alignment alignment = Qt::AlignLeft;  // horizontal alignment of text
    double padding = 0;                       // space kept clear inside the left and right edges
    QFont font{QStringLiteral("Arial"), 10};
    QColor color = Qt::black;
    QColor background;     // invalid: transparent
    bool stretch = false;  // word-wrapped; the band grows to hold it
    ShapeType shape = ShapeType::Rectangle;
    QPen pen{Qt::black, 1.0};
    QBrush brush;  // fill of a shape
    QImage image;
    bool stretchImage = false;  // fill the rectangle instead of keeping the aspect
    bool visible = true;

    static Element label(QRectF rect, QString text, Qt::Alignment align = Qt::AlignLeft);
    static Element dataField(QRectF rect, std::string field, QString format = {}, Qt::Alignment align = Qt::AlignLeft);
    static Element systemValue(QRectF rect, SystemValue value, Qt::Alignment align = Qt::AlignLeft);
    static Element shapeOf(QRectF rect, ShapeType type, QPen pen = QPen(Qt::black, 1.0));
    static Element picture(QRectF rect, QImage image, bool stretch = false);
};

struct Band;

// What a band's print hook sees: the data, the current row (-1 when there is none) and the page.
struct PrintContext {
    const DataSource* data = nullptr;
    int row = -1;
    int page = 1;
};

struct Band {
    double height = 0;  // a band of height 0 is not printed
    std::vector<Element> elements;
    QColor background;  // invalid: transparent
    bool visible = true;
    // Runs on a copy of the band each time it is printed; may change texts, images, visibility.
    std::function<void(Band& band, const PrintContext& context)> beforePrint;

    bool prints() const { return visible && height > 0; }
    // The element of that name, or nullptr.
    Element* find(const QString& name);
};

// A break on the value of a column; its header prints before the first row of each group and its
// footer after the last one.
struct Group {
    std::string field;
    Band header;
    Band footer;
    bool newPage = false;  // each group after the first starts on a new page
};

struct Report {
    PageSetup page;
    Band title;                 // first page, below the page header
    Band pageHeader;            // top of each page
    Band columnHeader;          // below the page header (and title) on each page
    std::vector<Group> groups;  // outermost first
    Band detail;                // once per row
    Band summary;               // after the last row
    Band pageFooter;            // bottom of each page
    bool printIfEmpty = true;   // without rows: one page with the fixed bands, or no page at all
    Formatter formatter = plainText;
};

// The data columns the report prints or groups by, each once, in the order they first appear.
std::vector<std::string> printedFields(const Report& report);

}  // namespace report
