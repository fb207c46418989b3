#include "look.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <climits>
#include <optional>
#include <stdexcept>

#include "platform/text/format.h"

namespace host::look {

namespace {

// The role under which the library's grids give a column's field.
constexpr int kFieldNameRole = Qt::UserRole + 1;

QJsonArray rectJson(const QRect& r) { return QJsonArray{r.x(), r.y(), r.width(), r.height()}; }
QJsonArray sizeJson(const QSize& s) { return QJsonArray{s.width(), s.height()}; }
QRect rectOf(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}
QSize sizeOf(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return a.size() == 2 ? QSize(a[0].toInt(), a[1].toInt()) : QSize();
}

// A caption as drawn: "&Novo" shows "Novo", "&&" one ampersand.
QString shownCaption(QString s) {
    s.replace("&&", QChar(0xE000));
    s.remove('&');
    s.replace(QChar(0xE000), "&");
    return s;
}

// Controls whose children are their own parts (a combo's edit, a grid's header, a tab's bar).
bool isWhole(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QTabBar*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QScrollBar*>(w) || qobject_cast<const QLabel*>(w);
}

// Whether a widget is a control of its window, not a part of another control. A grid's footer
// sums (labels beside the grid's viewport) are controls of their own.
bool isControl(const QWidget* w, const QWidget* window) {
    if (qobject_cast<const QScrollBar*>(w) || qobject_cast<const QTabBar*>(w) || qobject_cast<const QHeaderView*>(w))
        return false;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (auto* view = qobject_cast<const QAbstractItemView*>(p)) {
            if (qobject_cast<const QLabel*>(w) && !view->viewport()->isAncestorOf(w)) continue;
            return false;
        }
        if (isWhole(p)) return false;
    }
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QGroupBox*>(w);
}

QString nameOf(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    // An unnamed control: its class under its nearest named parent.
    QString parent;
    for (const QWidget* p = w->parentWidget(); p && parent.isEmpty(); p = p->parentWidget()) parent = p->objectName();
    return QString("%1(%2)").arg(parent, QString::fromLatin1(w->metaObject()->className()));
}

// The data-aware control's field, as the kernel publishes it on the widget.
void addField(QJsonObject& o, const QWidget* w) {
    const QVariant field = w->property("korvaField");
    if (!field.isValid()) return;
    o["field"] = field.toString();
    o["fieldType"] = w->property("korvaFieldType").toString();
    o["displayFormat"] = w->property("korvaDisplayFormat").toString();
    const QVariant value = w->property("korvaValue");
    if (value.isValid()) o["value"] = value.toString();
}

// Room and need of a single line of text in a rectangle.
void addText(QJsonObject& o, const QString& text, const QFontMetrics& fm, const QRect& room) {
    o["text"] = text;
    o["textSize"] = sizeJson(fm.size(Qt::TextSingleLine, text));
    o["room"] = sizeJson(room.size());
}

void describeLabel(QJsonObject& o, const QLabel* l, const QWidget* window) {
    QString text = l->text();
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    }
    if (l->buddy()) text = shownCaption(text);
    const QFontMetrics fm(l->font());
    QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0) indent = fm.horizontalAdvance('x') / 2;
    if (indent > 0) {
        if (l->alignment() & Qt::AlignLeft) room.setLeft(room.left() + indent);
        if (l->alignment() & Qt::AlignRight) room.setRight(room.right() - indent);
    }
    o["text"] = text;
    QSize need = fm.size(0, text);
    if (l->wordWrap()) {
        need = fm.boundingRect(QRect(0, 0, room.width(), 100000), int(l->alignment()) | Qt::TextWordWrap, text).size();
        o["wrap"] = true;
    }
    o["textSize"] = sizeJson(need);
    o["room"] = sizeJson(room.size());
    // Where the text is drawn, in window coordinates (for the gap to the control it names).
    if (!text.isEmpty()) {
        const QRect drawn =
            QStyle::alignedRect(l->layoutDirection(), l->alignment(), need.boundedTo(room.size()), room);
        o["textRect"] = rectJson(QRect(l->mapTo(window, drawn.topLeft()), drawn.size()));
    }
    if (!l->pixmap().isNull()) o["picture"] = true;
}

void describeButton(QJsonObject& o, QAbstractButton* b) {
    const QString text = shownCaption(b->text());
    const QFontMetrics fm(b->font());
    QStyle* st = b->style();
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QRect room;
    if (qobject_cast<QCheckBox*>(b)) {
        room = st->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
    } else if (qobject_cast<QRadioButton*>(b)) {
        room = st->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
    } else if (auto* tb = qobject_cast<QToolButton*>(b)) {
        // As the style lays a tool button out: inside its frame, the caption beside or under the glyph.
        const int frame = st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        room = b->rect().adjusted(frame, frame, -frame, -frame);
        const bool iconShown = !b->icon().isNull() && tb->toolButtonStyle() != Qt::ToolButtonTextOnly;
        const bool textShown = b->icon().isNull() || tb->toolButtonStyle() != Qt::ToolButtonIconOnly;
        o["captionShown"] = textShown;
        if (iconShown && tb->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            room.setLeft(room.left() + b->iconSize().width() + 4);
        if (iconShown && tb->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            room.adjust(0, b->iconSize().height() + 3, 0, -1);
        if (!textShown) {
            o["caption"] = text;
            o["text"] = QString();
            o["textSize"] = sizeJson(QSize(0, 0));
            o["room"] = sizeJson(room.size());
            return;
        }
    } else {
        room = st->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        if (!b->icon().isNull() && !text.isEmpty()) room.setLeft(room.left() + b->iconSize().width() + 4);
    }
    o["text"] = text;
    o["textSize"] = sizeJson(fm.size(Qt::TextShowMnemonic, b->text()));
    o["room"] = sizeJson(room.size());
    if (b->isCheckable()) o["checked"] = b->isChecked();
}

// The room a line edit gives its text: inside its frame, its text margins and the two pixels a
// line edit keeps on each side.
QRect editRoom(const QLineEdit* e) {
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins m = e->textMargins();
    return r.adjusted(m.left() + 2, m.top(), -(m.right() + 2), -m.bottom());
}

void describeEdit(QJsonObject& o, const QLineEdit* e) {
    addText(o, e->displayText(), QFontMetrics(e->font()), editRoom(e));
    o["maxLength"] = e->maxLength();
    o["digitWidth"] = QFontMetrics(e->font()).horizontalAdvance('0');
}

void describeCombo(QJsonObject& o, QComboBox* c) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    opt.currentText = c->currentText();
    QRect room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    if (c->isEditable() && c->lineEdit()) room = editRoom(c->lineEdit());
    addText(o, c->currentText(), QFontMetrics(c->font()), room);
}

void describeGroup(QJsonObject& o, QGroupBox* g) {
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    const QString text = shownCaption(g->title());
    o["text"] = text;
    o["textSize"] = sizeJson(QFontMetrics(g->font()).size(Qt::TextShowMnemonic, g->title()));
    // The title is drawn from its place to the box's right edge, less the frame's corner.
    o["room"] = sizeJson(QSize(text.isEmpty() ? 0 : g->width() - label.left() - 6, label.height()));
}

void describeGrid(QJsonObject& o, QAbstractItemView* view) {
    QHeaderView* header = nullptr;
    if (auto* t = qobject_cast<QTableView*>(view)) header = t->horizontalHeader();
    if (auto* t = qobject_cast<QTreeView*>(view)) header = t->header();
    QAbstractItemModel* m = view->model();
    o["grid"] = true;
    o["horizontalScrollBar"] = view->horizontalScrollBar()->isVisible();
    o["viewportWidth"] = view->viewport()->width();
    if (!m || !header) return;
    o["columnsWidth"] = header->length();
    o["rows"] = m->rowCount();
    QJsonArray columns;
    const QFontMetrics hfm(header->font());
    const bool wraps = header->defaultAlignment() & Qt::TextWordWrap;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (header->isSectionHidden(c)) continue;
        QJsonObject col;
        const QString title = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        col["title"] = title;
        col["field"] = m->headerData(c, Qt::Horizontal, kFieldNameRole).toString();
        col["width"] = header->sectionSize(c);
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.section = c;
        opt.orientation = Qt::Horizontal;
        opt.text = title;
        opt.fontMetrics = hfm;
        if (wraps) {
            // A title that wraps needs its longest word.
            QString longest;
            for (const QString& word : title.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                if (hfm.horizontalAdvance(word) > hfm.horizontalAdvance(longest)) longest = word;
            opt.text = longest;
        }
        col["titleWidth"] = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header).width();
        QJsonArray cells;
        for (int r = 0; r < std::min(kGridRows, m->rowCount()); ++r) {
            const QModelIndex idx = m->index(r, c);
            QStyleOptionViewItem item;
            item.initFrom(view);
            item.font = view->font();
            item.fontMetrics = view->fontMetrics();
            item.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
            item.showDecorationSelected = true;
            QAbstractItemDelegate* d = view->itemDelegateForIndex(idx);
            QJsonObject cell;
            cell["text"] = idx.data(Qt::DisplayRole).toString();
            cell["width"] = d ? d->sizeHint(item, idx).width() : 0;
            cells.append(cell);
        }
        col["cells"] = cells;
        columns.append(col);
    }
    o["columns"] = columns;
}

bool readOnlyOf(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return e->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return s->isReadOnly();
    if (auto* v = qobject_cast<const QAbstractItemView*>(w)) return v->editTriggers() == QAbstractItemView::NoEditTriggers;
    const QVariant p = w->property("readOnly");
    return p.isValid() && p.toBool();
}

QJsonObject describeControl(QWidget* w, QWidget* window) {
    QJsonObject o;
    o["name"] = nameOf(w);
    o["class"] = QString::fromLatin1(w->metaObject()->className());
    o["geometry"] = rectJson(QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
    o["sizeHint"] = sizeJson(w->sizeHint());
    o["minimumSize"] = sizeJson(w->minimumSize());
    o["maximumSize"] = sizeJson(w->maximumSize().boundedTo(QSize(100000, 100000)));
    o["enabled"] = w->isEnabled();
    o["readOnly"] = readOnlyOf(w);
    QWidget* focus = QApplication::focusWidget();
    o["focused"] = focus && (focus == w || w->isAncestorOf(focus));
    o["font"] = w->font().toString();
    // The parents that are controls too (a footer's grid), for the overlap rule.
    QJsonArray within;
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (isControl(p, window) || qobject_cast<QAbstractItemView*>(p)) within.append(nameOf(p));
    if (!within.isEmpty()) o["within"] = within;
    if (auto* l = qobject_cast<QLabel*>(w)) describeLabel(o, l, window);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) describeButton(o, b);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) describeEdit(o, e);
    else if (auto* c = qobject_cast<QComboBox*>(w)) describeCombo(o, c);
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
        if (auto* e = s->findChild<QLineEdit*>()) describeEdit(o, e);
    } else if (auto* v = qobject_cast<QAbstractItemView*>(w)) describeGrid(o, v);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) describeGroup(o, g);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) o["text"] = m->toPlainText();
    else if (auto* t = qobject_cast<QTextEdit*>(w)) o["text"] = t->toPlainText();
    addField(o, w);
    return o;
}

}  // namespace

QJsonObject inspectWindow(QWidget* window) {
    QJsonObject o;
    o["name"] = window->objectName();
    o["class"] = QString::fromLatin1(window->metaObject()->className());
    o["title"] = window->windowTitle();
    o["geometry"] = rectJson(window->frameGeometry());
    // A maximised window takes the screen it is on, whatever its size.
    o["maximized"] = window->isMaximized();
    o["active"] = window == QApplication::activeWindow() || window == QApplication::activeModalWidget();
    QJsonArray controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window || !isControl(w, window)) continue;
        controls.append(describeControl(w, window));
    }
    o["controls"] = controls;
    return o;
}

QJsonObject inspectAll() {
    QJsonArray windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w)) windows.append(inspectWindow(w));
    return QJsonObject{{"windows", windows}};
}

// ------------------------------------------------------------------ rules

namespace {

// The rectangle a control's text or picture takes: a label's drawn text, else the control.
QRect shownRect(const QJsonObject& c) {
    if (c.contains("textRect")) return rectOf(c["textRect"]);
    return rectOf(c["geometry"]);
}

bool isLabel(const QJsonObject& c) { return c["class"].toString().contains("Label"); }

// A label without text or picture shows nothing: no neighbour of anything.
bool showsNothing(const QJsonObject& c) {
    return isLabel(c) && c["text"].toString().trimmed().isEmpty() && !c["picture"].toBool();
}

bool isGroup(const QJsonObject& c) { return c["class"].toString().contains("GroupBox"); }

bool related(const QJsonObject& a, const QJsonObject& b) {
    return a["within"].toArray().contains(b["name"]) || b["within"].toArray().contains(a["name"]);
}

const QRegularExpression kRawName("^[A-Z][A-Z0-9]*(_[A-Z0-9]+)+$");
// A number, an amount or a date: digits and their marks, no letter. Such a cell cut reads wrong;
// a name or a description may end in the grid's ellipsis.
const QRegularExpression kFigure("^[^\\p{L}]*\\d[^\\p{L}]*$");

// What the display format gives for a stored value, or nothing when there is no format to apply.
std::optional<QString> formatted(const QJsonObject& c) {
    const QString type = c["fieldType"].toString();
    const QString format = c["displayFormat"].toString();
    if (format.isEmpty() || !c.contains("value")) return std::nullopt;
    bool ok = false;
    const double v = c["value"].toString().toDouble(&ok);
    if (!ok) return std::nullopt;
    try {
        if (type == "Float" || type == "Integer")
            return QString::fromStdString(text::formatFloat(format.toStdString(), v));
        if (type == "Date" || type == "DateTime")
            return QString::fromStdString(text::formatDateTime(format.toStdString(), text::DateTime{v}));
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

QList<Finding> check(const QJsonObject& window) {
    QList<Finding> out;
    const QString win = window["name"].toString();
    auto at = [&](const QJsonObject& c, const QString& column = {}) {
        return win + "/" + c["name"].toString() + (column.isEmpty() ? QString() : "/" + column);
    };
    const QRect frame = rectOf(window["geometry"]);
    if (!window["maximized"].toBool() && (frame.width() > kScreenWidth || frame.height() > kScreenHeight))
        out << Finding{"screen", win, QString("the window is %1 x %2, beyond %3 x %4")
                                          .arg(frame.width()).arg(frame.height()).arg(kScreenWidth).arg(kScreenHeight)};
    QList<QJsonObject> controls;
    for (const QJsonValue& v : window["controls"].toArray()) controls << v.toObject();

    for (const QJsonObject& c : controls) {
        const QString text = c["text"].toString();
        const QSize need = sizeOf(c["textSize"]), room = sizeOf(c["room"]);
        if (!text.isEmpty() && c.contains("room")) {
            // A button's caption under its glyph may also lose its height.
            const bool tall = c["wrap"].toBool() || c["class"].toString().contains("Button");
            const bool cut = need.width() > room.width() || (tall && need.height() > room.height());
            if (cut)
                out << Finding{"cut", at(c), QString("\"%1\" needs %2 x %3 pixels, the control gives %4 x %5")
                                                 .arg(text).arg(need.width()).arg(need.height())
                                                 .arg(room.width()).arg(room.height())};
        }
        // An edit the clerk types into must show what is typed.
        if (c.contains("maxLength") && c["enabled"].toBool() && !c["readOnly"].toBool()) {
            const int digits = std::min(kEditDigits, c["maxLength"].toInt());
            const int want = digits * c["digitWidth"].toInt();
            if (room.width() < want)
                out << Finding{"cut", at(c), QString("the edit shows %1 pixels of typed text, %2 digits need %3")
                                                 .arg(room.width()).arg(digits).arg(want)};
        }
        if (auto expected = formatted(c); expected && !c["focused"].toBool() && text != *expected)
            out << Finding{"format", at(c), QString("shows \"%1\" for %2, its format \"%3\" gives \"%4\"")
                                                .arg(text, c["value"].toString(), c["displayFormat"].toString(), *expected)};
        if (c["grid"].toBool()) {
            for (const QJsonValue& cv : c["columns"].toArray()) {
                const QJsonObject col = cv.toObject();
                const QString title = col["title"].toString();
                const int width = col["width"].toInt();
                if (kRawName.match(title).hasMatch())
                    out << Finding{"title", at(c, title), "the column's title is the raw field name " + title};
                if (col["titleWidth"].toInt() > width)
                    out << Finding{"cut", at(c, title), QString("the title \"%1\" needs %2 pixels, the column has %3")
                                                            .arg(title).arg(col["titleWidth"].toInt()).arg(width)};
                for (const QJsonValue& cell : col["cells"].toArray()) {
                    const QJsonObject o = cell.toObject();
                    if (o["width"].toInt() > width && kFigure.match(o["text"].toString()).hasMatch()) {
                        out << Finding{"cut", at(c, title), QString("the cell \"%1\" needs %2 pixels, the column has %3")
                                                                .arg(o["text"].toString()).arg(o["width"].toInt()).arg(width)};
                        break;
                    }
                }
            }
            if (c["columnsWidth"].toInt() > c["viewportWidth"].toInt() && !c["horizontalScrollBar"].toBool())
                out << Finding{"scroll", at(c), QString("the columns take %1 pixels, the grid shows %2 and no scroll bar")
                                                    .arg(c["columnsWidth"].toInt()).arg(c["viewportWidth"].toInt())};
        }
    }

    // Controls on top of one another (a group box holds others: it is no party to this).
    for (int i = 0; i < controls.size(); ++i) {
        const QJsonObject& a = controls[i];
        if (isGroup(a) || showsNothing(a)) continue;
        const QRect ra = shownRect(a);
        for (int j = i + 1; j < controls.size(); ++j) {
            const QJsonObject& b = controls[j];
            if (isGroup(b) || showsNothing(b) || related(a, b)) continue;
            const QRect both = ra.intersected(shownRect(b));
            if (both.width() > 0 && both.height() > 0)
                out << Finding{"overlap", at(a), QString("%1 x %2 pixels of it lie under %3")
                                                     .arg(both.width()).arg(both.height()).arg(b["name"].toString())};
        }
    }

    // A label's text keeps its distance from the control to its right on the same line.
    for (const QJsonObject& l : controls) {
        if (!isLabel(l) || !l.contains("textRect") || l["text"].toString().trimmed().isEmpty()) continue;
        const QRect t = rectOf(l["textRect"]);
        const QJsonObject* nearest = nullptr;
        int gap = INT_MAX;
        for (const QJsonObject& c : controls) {
            if (&c == &l || isGroup(c) || showsNothing(c) || related(l, c)) continue;
            const QRect r = shownRect(c);
            const int shared = std::min(t.bottom(), r.bottom()) - std::max(t.top(), r.top()) + 1;
            if (shared * 2 < std::min(t.height(), r.height())) continue;  // not on the same line
            if (r.right() <= t.left()) continue;                           // to the left
            const int g = r.left() - (t.right() + 1);
            if (g < -t.width() / 2) continue;  // mostly on top: the overlap rule's
            if (g < gap) {
                gap = g;
                nearest = &c;
            }
        }
        if (nearest && gap < kLabelGap)
            out << Finding{"touch", at(l), QString("\"%1\" ends %2 pixels from %3")
                                               .arg(l["text"].toString()).arg(gap).arg((*nearest)["name"].toString())};
    }
    return out;
}

QList<Known> readKnown(const QString& text) {
    QList<Known> out;
    const QStringList lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const int sep = line.indexOf(" -- ");
        if (sep < 0 || line.mid(sep + 4).trimmed().isEmpty())
            throw std::runtime_error(QString("line %1: a known finding needs its reason after \" -- \"").arg(i + 1).toStdString());
        out << Known{line.left(sep).simplified(), line.mid(sep + 4).trimmed(), i + 1};
    }
    return out;
}

}  // namespace host::look
