#include "platform/ui/testing/look.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/ui/grid.h"

namespace ui::testkit {

namespace {

QRect in(QWidget* root, const QWidget* w) { return QRect(w->mapTo(root, QPoint(0, 0)), w->size()); }

QString describe(QWidget* root, const QWidget* w) {
    const QRect r = in(root, w);
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

bool isControl(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// The visible controls under root that are no part of another control (a combo's edit, a grid's
// header or footer).
std::vector<QWidget*> controls(QWidget* root) {
    std::vector<QWidget*> out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || !w->isVisible() || !isControl(w)) continue;
        bool inner = false;
        for (QWidget* p = w->parentWidget(); p && p != root && !inner; p = p->parentWidget()) inner = isControl(p);
        if (!inner) out.push_back(w);
    }
    return out;
}

QString plain(QString caption) {
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return caption;
}

// The width a control needs for what it shows; 0 when nothing is measured.
int needed(QWidget* w) {
    const QFontMetrics fm = w->fontMetrics();
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || l->wordWrap()) return 0;
        return l->sizeHint().width();
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        return static_cast<QAbstractButton*>(w)->text().isEmpty() ? 0 : w->sizeHint().width();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->text().isEmpty()) return 0;
        const int text = fm.horizontalAdvance(plain(b->text()));
        if (b->icon().isNull()) return text + 6;
        // A tool button may show its picture above its caption.
        if (auto* t = qobject_cast<QToolButton*>(b); t && t->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            return std::max(text, t->iconSize().width()) + 6;
        if (auto* t = qobject_cast<QToolButton*>(b); t && t->toolButtonStyle() == Qt::ToolButtonIconOnly) return 0;
        return text + b->iconSize().width() + 4 + 6;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (!e->isReadOnly() || e->text().isEmpty()) return 0;
        const QMargins m = e->textMargins();
        const int frame = e->hasFrame() ? 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
        return fm.horizontalAdvance(e->text()) + m.left() + m.right() + frame + 4;
    }
    return 0;
}

}  // namespace

::testing::AssertionResult TextsFit(QWidget* root) {
    QStringList cut;
    for (QWidget* w : controls(root))
        if (const int need = needed(w); need > w->width())
            cut << QStringLiteral("%1 needs %2").arg(describe(root, w)).arg(need);
    if (cut.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "texts cut: " << cut.join(QStringLiteral("; ")).toStdString();
}

::testing::AssertionResult LabelsStandApart(QWidget* root) {
    QStringList close;
    const std::vector<QWidget*> all = controls(root);
    for (QWidget* w : all) {
        auto* label = qobject_cast<QLabel*>(w);
        if (!label || label->text().isEmpty()) continue;
        const QRect around = in(root, label).adjusted(-kLabelGap, -kLabelGap, kLabelGap, kLabelGap);
        for (QWidget* other : all) {
            if (other == label) continue;
            if (auto* l = qobject_cast<QLabel*>(other); l && l->text().isEmpty()) continue;
            if (around.intersects(in(root, other)))
                close << QStringLiteral("%1 and %2").arg(describe(root, label), describe(root, other));
        }
    }
    if (close.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "labels touching: " << close.join(QStringLiteral("; ")).toStdString();
}

::testing::AssertionResult GridFits(ui::DBGrid* grid) {
    QStringList faults;
    const QHeaderView* h = grid->horizontalHeader();
    const QAbstractItemModel* m = grid->model();
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int c = 0; m && c < m->columnCount(); ++c) {
        if (grid->isColumnHidden(c)) continue;
        const QString title = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        const int need = h->fontMetrics().horizontalAdvance(title) + 2 * margin;
        if (need > grid->columnWidth(c))
            faults << QStringLiteral("title \"%1\" needs %2 of %3").arg(title).arg(need).arg(grid->columnWidth(c));
    }
    for (QLabel* sum : grid->findChildren<QLabel*>()) {
        if (!sum->objectName().startsWith(grid->objectName() + QStringLiteral("_Footer_")) || sum->isHidden() ||
            sum->text().isEmpty())
            continue;
        const int need = sum->fontMetrics().horizontalAdvance(sum->text()) + std::max(sum->indent(), 0) + 2 * sum->margin();
        if (need > sum->width())
            faults << QStringLiteral("sum %1 \"%2\" needs %3 of %4").arg(sum->objectName(), sum->text()).arg(need).arg(sum->width());
    }
    if (h->length() > grid->viewport()->width() && !grid->horizontalScrollBar()->isVisible())
        faults << QStringLiteral("columns of %1 pixels in a view of %2 without a scroll bar")
                      .arg(h->length())
                      .arg(grid->viewport()->width());
    if (faults.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << grid->objectName().toStdString() << ": "
                                         << faults.join(QStringLiteral("; ")).toStdString();
}

::testing::AssertionResult CellsFit(ui::DBGrid* grid, std::initializer_list<std::string> fields) {
    QStringList cut;
    const QAbstractItemModel* m = grid->model();
    const auto& cols = grid->datasetModel().shownColumns();
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    for (const std::string& field : fields) {
        int c = -1;
        for (int i = 0; i < static_cast<int>(cols.size()); ++i)
            if (cols[static_cast<size_t>(i)].field == field) c = i;
        if (c < 0) {
            cut << QStringLiteral("no column %1").arg(QString::fromStdString(field));
            continue;
        }
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex i = m->index(r, c);
            const QVariant f = m->data(i, Qt::FontRole);
            const QFont font = f.isValid() ? f.value<QFont>() : grid->font();
            const QString shown = m->data(i, Qt::DisplayRole).toString();
            const int need = QFontMetrics(font).horizontalAdvance(shown) + margin;
            if (need > grid->columnWidth(c))
                cut << QStringLiteral("row %1 %2 \"%3\"%4 needs %5 of %6")
                           .arg(r + 1)
                           .arg(QString::fromStdString(field), shown, font.bold() ? QStringLiteral(" (bold)") : QString())
                           .arg(need)
                           .arg(grid->columnWidth(c));
        }
    }
    if (cut.isEmpty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << grid->objectName().toStdString() << ": "
                                         << cut.join(QStringLiteral("; ")).toStdString();
}

::testing::AssertionResult LooksRight(QWidget* root) {
    std::vector<::testing::AssertionResult> found{TextsFit(root), LabelsStandApart(root)};
    for (ui::DBGrid* g : root->findChildren<ui::DBGrid*>())
        if (g->isVisible()) found.push_back(GridFits(g));
    ::testing::AssertionResult out = ::testing::AssertionSuccess();
    std::string faults;
    for (const auto& r : found)
        if (!r) faults += std::string(faults.empty() ? "" : "\n") + r.message();
    if (faults.empty()) return out;
    return ::testing::AssertionFailure() << faults;
}

}  // namespace ui::testkit
