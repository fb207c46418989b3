#include "platform/report/layout.h"

#include "platform/report/faces.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace report {
namespace {

// Text is measured at the resolution it is written to PDF, so that wrapping matches the output.
constexpr double kMeasureDpi = 1200.0;
constexpr double kMeasureScale = kMeasureDpi / kUnitsPerInch;
// Lengths converted from millimetres and inches are not exact; a band that fits within this fits.
constexpr double kTolerance = 1e-6;

const QImage& measureDevice() {
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = static_cast<int>(std::lround(kMeasureDpi / 0.0254));
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        return img;
    }();
    return device;
}

int fittingLength(const QString& text, const QFont& font, double width, double height, bool atLeastOneLine);

}  // namespace

namespace pagination {

// Where the layout stands as a page starts: the step about to run (with carried items, the step
// whose band runs on from the page before) and the row the page's frame is printed for.
struct PageStart {
    int row = 0;    // the row whose bands the step prints; the row count: the bands after the last row
    int stage = 0;  // a row's group footers (innermost first), group headers, detail; at the end the
                    // footers and the summary
    int frameRow = -1;
    bool carrying = false;
    std::vector<Item> carried;  // what is left of a band taller than the page, relative to its top
    double carriedHeight = 0;
};

class Paginator {
public:
    Paginator(const Report& report, const DataSource& data, const LayoutOptions& options)
        : report_(report), data_(data), options_(options) {
        content_ = report.page.contentRect();
        footerTop_ = content_.bottom() - (report.pageFooter.prints() ? report.pageFooter.height : 0);
    }

    // Every page, kept.
    Document run() {
        mode_ = Mode::Keep;
        doc_ = Document{};
        doc_.page = report_.page;
        lay(nullptr, 0);
        return std::move(doc_);
    }

    // Where each page starts; the pages themselves are not kept.
    std::vector<PageStart> count() {
        mode_ = Mode::Count;
        starts_.clear();
        lay(nullptr, 0);
        return std::move(starts_);
    }

    // Lays the pages first to last out again, from where the first one starts, handing each to
    // visit as it is finished.
    void visit(int first, const PageStart& from, int last, const std::function<void(int, const Page&)>& visit) {
        mode_ = Mode::Range;
        first_ = first;
        last_ = last;
        visit_ = &visit;
        lay(&from, first);
        visit_ = nullptr;
    }

private:
    enum class Mode { Keep, Count, Range };
    struct Stop {};  // the last page asked for is finished

    void lay(const PageStart* from, int index) {
        rows_ = data_.rowCount();
        levels_ = static_cast<int>(report_.groups.size());
        page_.items.clear();
        carry_ = nullptr;
        if (rows_ == 0 && !report_.printIfEmpty) return;
        try {
            if (from == nullptr) {
                pageNumber_ = 0;
                row_ = 0;
                stage_ = 0;
                startPage(rows_ > 0 ? 0 : -1);
            } else {
                pageNumber_ = index;
                row_ = from->row;
                stage_ = from->stage;
                startPage(from->frameRow);
                if (from->carrying) {
                    placeItems(std::vector<Item>(from->carried), from->carriedHeight, from->frameRow);
                    ++stage_;
                }
            }
            steps();
            finishPage();
        } catch (const Stop&) {
        }
    }

    // The bands in the order they print, from the step the layout stands at.
    void steps() {
        const int levels = levels_;
        for (; row_ < rows_; ++row_, stage_ = 0) {
            const int row = row_;
            const int changed = changedLevel(row);  // outermost group level whose value changes at this row
            for (; stage_ <= 2 * levels; ++stage_) {
                if (stage_ < levels) {
                    const int g = levels - 1 - stage_;
                    if (row > 0 && g >= changed) place(report_.groups[static_cast<std::size_t>(g)].footer, row - 1);
                } else if (stage_ < 2 * levels) {
                    const int g = stage_ - levels;
                    if (g < changed) continue;
                    const Group& group = report_.groups[static_cast<std::size_t>(g)];
                    if (row > 0 && group.newPage && !fresh_) newPage(row);
                    place(group.header, row);
                } else {
                    place(report_.detail, row);
                }
            }
        }
        const int last = rows_ - 1;
        for (; stage_ <= levels; ++stage_) {
            if (stage_ < levels) {
                if (rows_ > 0) place(report_.groups[static_cast<std::size_t>(levels - 1 - stage_)].footer, last);
            } else {
                place(report_.summary, last);
            }
        }
    }

    int changedLevel(int row) {
        if (row == 0) return 0;
        for (int g = 0; g < levels_; ++g)
            if (groupKey(static_cast<std::size_t>(g), row) != groupKey(static_cast<std::size_t>(g), row - 1)) return g;
        return levels_;
    }

    text::Variant groupKey(std::size_t level, int row) { return data_.value(row, column(report_.groups[level].field)); }

    int column(const std::string& field) {
        auto it = columns_.find(field);
        if (it != columns_.end()) return it->second;
        const int index = data_.columnIndex(field);
        if (index < 0) throw ReportError("Campo inexistente nos dados do relatório: " + field);
        columns_.emplace(field, index);
        return index;
    }

    void startPage(int row) {
        if (mode_ == Mode::Range && pageNumber_ > last_) throw Stop{};
        ++pageNumber_;
        if (mode_ == Mode::Count) {
            PageStart start;
            start.row = row_;
            start.stage = stage_;
            start.frameRow = row;
            if (carry_ != nullptr) {
                start.carrying = true;
                start.carried = *carry_;
                start.carriedHeight = carryHeight_;
            }
            starts_.push_back(std::move(start));
        }
        page_.items.clear();
        y_ = content_.top();
        placeFixed(report_.pageHeader, row);
        if (pageNumber_ == 1) placeFixed(report_.title, row);
        placeFixed(report_.columnHeader, row);
        fresh_ = true;
        lastRow_ = row;
    }

    void finishPage() {
        const Band& footer = report_.pageFooter;
        if (footer.prints()) {
            if (const Band* band = hooked(footer, lastRow_)) {
                std::vector<Item> items;
                build(*band, lastRow_, items);
                append(items, footerTop_);
            }
        }
        switch (mode_) {
        case Mode::Keep: doc_.pages.push_back(std::move(page_)); break;
        case Mode::Count: break;
        case Mode::Range:
            if (pageNumber_ - 1 >= first_) (*visit_)(pageNumber_ - 1, page_);
            break;
        }
        page_.items.clear();
    }

    void newPage(int row) {
        finishPage();
        startPage(row);
    }

    // The band as it prints this time: a copy changed by its hook, or the band itself; nullptr when hidden.
    const Band* hooked(const Band& band, int row) {
        const Band* b = &band;
        if (band.beforePrint) {
            hookCopy_ = band;
            hookCopy_.beforePrint = nullptr;
            band.beforePrint(hookCopy_, PrintContext{&data_, row, pageNumber_});
            b = &hookCopy_;
        }
        return b->prints() ? b : nullptr;
    }

    // Bands that belong to the page frame: placed where the page starts, never breaking it.
    void placeFixed(const Band& band, int row) {
        const Band* b = hooked(band, row);
        if (!b) return;
        std::vector<Item> items;
        const double h = build(*b, row, items);
        append(items, y_);
        y_ += h;
    }

    void place(const Band& band, int row) {
        const Band* b = hooked(band, row);
        if (!b) return;
        std::vector<Item> items;
        const double h = build(*b, row, items);
        if (y_ + h > footerTop_ + kTolerance && !fresh_) newPage(row);
        placeItems(std::move(items), h, row);
    }

    // Still taller than the page: what fits stays, stretched texts go on over the next pages.
    void placeItems(std::vector<Item> items, double h, int row) {
        while (y_ + h > footerTop_ + kTolerance) {
            std::vector<Item> rest;
            h = split(items, footerTop_ - y_, rest);
            append(items, y_);
            carry_ = &rest;  // the next page starts with it
            carryHeight_ = h;
            newPage(row);
            carry_ = nullptr;
            items = std::move(rest);
        }
        append(items, y_);
        y_ += h;
        fresh_ = false;
        lastRow_ = row;
    }

    // Keeps in items what fits in the room and moves the rest, from its top, into rest; returns
    // the height of the rest. A word-wrapped text breaks between lines, and at least its first
    // line stays, so that every pass makes progress.
    static double split(std::vector<Item>& items, double room, std::vector<Item>& rest) {
        double restHeight = 0;
        std::vector<Item> kept;
        for (Item& item : items) {
            const double top = item.rect.top();
            if (item.rect.bottom() <= room + kTolerance) {
                kept.push_back(std::move(item));
                continue;
            }
            if (top >= room) {
                item.rect.translate(0, -room);
                restHeight = std::max(restHeight, item.rect.bottom());
                rest.push_back(std::move(item));
                continue;
            }
            Item tail = item;
            item.rect.setBottom(room);
            if (item.kind == Item::Kind::Text && item.wrap) {
                const int length =
                    fittingLength(item.text, item.font(), item.rect.width(), room - top, top <= kTolerance);
                tail.text = item.text.mid(length);
                item.text.truncate(length);
                while (!tail.text.isEmpty() && tail.text.front().isSpace()) tail.text.remove(0, 1);
                if (tail.text.isEmpty()) {
                    kept.push_back(std::move(item));
                    continue;
                }
                tail.rect = QRectF(tail.rect.left(), 0, tail.rect.width(),
                                   wrappedTextHeight(tail.text, tail.font(), tail.rect.width()));
            } else if (item.kind == Item::Kind::Fill) {
                tail.rect = QRectF(tail.rect.left(), 0, tail.rect.width(), tail.rect.bottom() - room);
            } else {
                kept.push_back(std::move(item));  // cut at the page's end
                continue;
            }
            restHeight = std::max(restHeight, tail.rect.bottom());
            kept.push_back(std::move(item));
            rest.push_back(std::move(tail));
        }
        items = std::move(kept);
        return restHeight;
    }

    void append(std::vector<Item>& items, double top) {
        if (mode_ == Mode::Count) return;
        auto& out = page_.items;
        for (Item& item : items) {
            item.rect.translate(content_.left(), top);
            out.push_back(std::move(item));
        }
    }

    QString systemText(SystemValue value) const {
        switch (value) {
        case SystemValue::PageNumber: return QString::number(pageNumber_);
        case SystemValue::PrintDate: return options_.printedAt.toString(QStringLiteral("dd/MM/yyyy"));
        case SystemValue::PrintTime: return options_.printedAt.toString(QStringLiteral("hh:mm:ss"));
        case SystemValue::PrintDateTime: return options_.printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        }
        return {};
    }

    // Items of the band relative to its top-left corner; returns the band's printed height.
    double build(const Band& band, int row, std::vector<Item>& items) {
        double height = band.height;
        if (band.background.isValid()) {
            Item fill;
            fill.kind = Item::Kind::Fill;
            fill.rect = QRectF(0, 0, content_.width(), band.height);
            fill.style = fillStyle(band.background);
            items.push_back(std::move(fill));
        }
        const std::size_t fillIndex = items.size();
        for (const Element& e : band.elements) {
            if (!e.visible) continue;
            switch (e.kind) {
            case Element::Kind::Label:
            case Element::Kind::Field:
            case Element::Kind::System: {
                Item t;
                t.kind = Item::Kind::Text;
                t.rect = e.rect.adjusted(e.padding, 0, -e.padding, 0);
                if (e.kind == Element::Kind::Label) t.text = e.text;
                else if (e.kind == Element::Kind::System) t.text = systemText(e.system);
                else {
                    const int col = column(e.field);
                    if (row >= 0) t.text = report_.formatter(data_.value(row, col), e.format);
                }
                t.alignment = e.alignment;
                t.style = styleOf(e);
                t.wrap = e.stretch;
                if (e.stretch) {
                    t.rect.setHeight(std::max(e.rect.height(), wrappedTextHeight(t.text, e.font, t.rect.width())));
                    height = std::max(height, t.rect.bottom());
                }
                if (e.background.isValid()) {
                    Item fill;
                    fill.kind = Item::Kind::Fill;
                    fill.rect = QRectF(e.rect.left(), t.rect.top(), e.rect.width(), t.rect.height());
                    fill.style = fillStyle(e.background);
                    items.push_back(std::move(fill));
                }
                items.push_back(std::move(t));
                break;
            }
            case Element::Kind::Shape: {
                Item s;
                s.rect = e.rect;
                s.style = styleOf(e);
                switch (e.shape) {
                case ShapeType::Rectangle: s.kind = Item::Kind::Rectangle; break;
                case ShapeType::Ellipse: s.kind = Item::Kind::Ellipse; break;
                case ShapeType::HorizontalLine:
                    s.kind = Item::Kind::Line;
                    s.rect = QRectF(e.rect.left(), e.rect.center().y(), e.rect.width(), 0);
                    break;
                case ShapeType::VerticalLine:
                    s.kind = Item::Kind::Line;
                    s.rect = QRectF(e.rect.center().x(), e.rect.top(), 0, e.rect.height());
                    break;
                }
                items.push_back(std::move(s));
                break;
            }
            case Element::Kind::Image: {
                if (e.image.isNull()) break;  // an empty picture leaves its area blank
                Item img;
                img.kind = Item::Kind::Image;
                img.rect = e.rect;
                img.style = styleOf(e);
                img.stretchImage = e.stretchImage;
                items.push_back(std::move(img));
                break;
            }
            }
        }
        if (height > band.height && fillIndex > 0) items[fillIndex - 1].rect.setHeight(height);
        return height;
    }

    // The style of the items an element prints: made once and shared while the element looks the
    // same (a hook may change it between printings; a band's hooked copy reuses its addresses).
    std::shared_ptr<const ItemStyle> styleOf(const Element& e) {
        CachedStyle& entry = styles_[&e];
        std::shared_ptr<const ItemStyle>& cached = entry.style;
        const bool text = e.kind != Element::Kind::Shape && e.kind != Element::Kind::Image;
        const bool shape = e.kind == Element::Kind::Shape;
        const bool image = e.kind == Element::Kind::Image;
        if (cached && (!text || (entry.named == e.font && cached->color == e.color)) &&
            (!shape || (cached->pen == e.pen && cached->brush == e.brush)) &&
            (!image || cached->image.cacheKey() == e.image.cacheKey()))
            return cached;
        auto made = std::make_shared<ItemStyle>();
        if (text) {
            entry.named = e.font;
            made->font = drawnFont(e.font);
            made->color = e.color;
        }
        if (shape) {
            made->pen = e.pen;
            made->brush = e.brush;
        }
        if (image) made->image = e.image;
        cached = std::move(made);
        return cached;
    }

    std::shared_ptr<const ItemStyle> fillStyle(const QColor& color) {
        for (const auto& s : fills_)
            if (s->color == color) return s;
        auto made = std::make_shared<ItemStyle>();
        made->color = color;
        fills_.push_back(made);
        return fills_.back();
    }

    const Report& report_;
    const DataSource& data_;
    const LayoutOptions& options_;
    Mode mode_ = Mode::Keep;
    Document doc_;                    // Keep: the pages so far
    std::vector<PageStart> starts_;   // Count: where each page starts
    int first_ = 0, last_ = 0;        // Range: the pages handed to visit_
    const std::function<void(int, const Page&)>* visit_ = nullptr;
    Page page_;  // the page being laid out
    int pageNumber_ = 0;  // pages started so far: the current page's number
    int rows_ = 0;
    int levels_ = 0;
    int row_ = 0, stage_ = 0;  // the step running
    const std::vector<Item>* carry_ = nullptr;  // what the page about to start begins with
    double carryHeight_ = 0;
    QRectF content_;
    double footerTop_ = 0;
    double y_ = 0;
    bool fresh_ = true;  // nothing but the page frame on the current page yet
    int lastRow_ = -1;
    Band hookCopy_;
    std::unordered_map<std::string, int> columns_;
    struct CachedStyle {
        QFont named;  // the element's font, as the layout names it
        std::shared_ptr<const ItemStyle> style;
    };
    std::unordered_map<const Element*, CachedStyle> styles_;
    std::vector<std::shared_ptr<const ItemStyle>> fills_;
};

}  // namespace pagination

namespace {

// Length of the head of a word-wrapped text whose lines fit in the height.
int fittingLength(const QString& text, const QFont& font, double width, double height, bool atLeastOneLine) {
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout lines(shown, font, &measureDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    lines.setTextOption(option);
    lines.beginLayout();
    double y = 0;
    int end = 0;
    for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
        line.setLineWidth(width * kMeasureScale);
        y += line.height();
        if (y / kMeasureScale > height + kTolerance && !(end == 0 && atLeastOneLine)) break;
        end = line.textStart() + line.textLength();
    }
    lines.endLayout();
    return end;
}

}  // namespace

double wrappedTextHeight(const QString& text, const QFont& font, double width) {
    const QFontMetricsF metrics(drawnFont(font), &measureDevice());
    if (text.isEmpty()) return metrics.height() / kMeasureScale;
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width * kMeasureScale, 1e9),
                                               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return bounds.height() / kMeasureScale;
}

double textWidth(const QString& text, const QFont& font) {
    return QFontMetricsF(drawnFont(font), &measureDevice()).horizontalAdvance(text) / kMeasureScale;
}

const std::shared_ptr<const ItemStyle>& Item::defaultStyle() {
    static const std::shared_ptr<const ItemStyle> style = std::make_shared<ItemStyle>();
    return style;
}

std::vector<const Item*> Document::texts(int pageIndex) const {
    std::vector<const Item*> out;
    for (const Item& item : pages.at(static_cast<std::size_t>(pageIndex)).items)
        if (item.kind == Item::Kind::Text) out.push_back(&item);
    std::stable_sort(out.begin(), out.end(), [](const Item* a, const Item* b) {
        if (a->rect.top() != b->rect.top()) return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    return out;
}

// The report, its data and where each page starts; one paginator lays the pages out again, so
// that every page shares the styles of the elements.
class PageLayouter {
public:
    PageLayouter(const Report& report, std::shared_ptr<const DataSource> data, const LayoutOptions& options)
        : report_(report), data_(std::move(data)), options_(options), paginator_(report_, *data_, options_) {
        starts_ = paginator_.count();
    }

    int pageCount() const { return static_cast<int>(starts_.size()); }

    void forEach(int first, int last, const std::function<void(int, const Page&)>& visit) {
        paginator_.visit(first, starts_[static_cast<std::size_t>(first)], last, visit);
    }

private:
    const Report report_;
    const std::shared_ptr<const DataSource> data_;
    const LayoutOptions options_;
    pagination::Paginator paginator_;
    std::vector<pagination::PageStart> starts_;
};

int Document::pageCount() const {
    return onDemand ? onDemand->pageCount() : static_cast<int>(pages.size());
}

void Document::forEachPage(int first, int last, const std::function<void(int, const Page&)>& visit) const {
    first = std::max(first, 0);
    last = std::min(last, pageCount() - 1);
    if (first > last) return;
    if (onDemand) {
        onDemand->forEach(first, last, visit);
        return;
    }
    for (int i = first; i <= last; ++i) visit(i, pages[static_cast<std::size_t>(i)]);
}

Page Document::pageAt(int pageIndex) const {
    if (pageIndex < 0 || pageIndex >= pageCount()) throw std::out_of_range("report::Document: no such page");
    if (!onDemand) return pages[static_cast<std::size_t>(pageIndex)];
    Page out;
    forEachPage(pageIndex, pageIndex, [&out](int, const Page& page) { out = page; });
    return out;
}

Document layout(const Report& report, const DataSource& data, const LayoutOptions& options) {
    return pagination::Paginator(report, data, options).run();
}

namespace {
bool hasHooks(const Report& report) {
    for (const Band* b :
         {&report.title, &report.pageHeader, &report.columnHeader, &report.detail, &report.summary, &report.pageFooter})
        if (b->beforePrint) return true;
    for (const Group& g : report.groups)
        if (g.header.beforePrint || g.footer.beforePrint) return true;
    return false;
}
}  // namespace

Document layoutOnDemand(const Report& report, std::shared_ptr<const DataSource> data, const LayoutOptions& options) {
    if (hasHooks(report)) return layout(report, *data, options);
    Document doc;
    doc.page = report.page;
    doc.onDemand = std::make_shared<PageLayouter>(report, std::move(data), options);
    return doc;
}

}  // namespace report
