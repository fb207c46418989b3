#pragma once
// What a clerk sees of a window, as data: `inspect` writes it as JSON, and the look rules read
// that JSON back and name every text cut off (a grid's cells: the numbers and dates), every pair of controls on top of one another, every
// amount or date shown without its format, every raw column title and every window too big for a
// 1366 x 768 screen. Both sides know the screens only through Qt, as korva-host does.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace host::look {

// Cell texts of a grid read per column.
inline constexpr int kGridRows = 5;
// Pixels a label's text keeps from the control beside it.
inline constexpr int kLabelGap = 3;
// The screen every window must fit.
inline constexpr int kScreenWidth = 1366, kScreenHeight = 768;
// An edit the clerk types into shows at least this many digits (fewer when it takes fewer).
inline constexpr int kEditDigits = 4;

// One window: its name, class, title, frame geometry and every visible control in it (objects
// "controls", in creation order), a grid with its columns, first rows and scroll bar.
QJsonObject inspectWindow(QWidget* window);
// Every visible top-level window ("windows"), the active one marked.
QJsonObject inspectAll();

struct Finding {
    QString rule;     // cut, overlap, touch, format, title, screen, scroll
    QString where;    // WINDOW/CONTROL, with /COLUMN for a grid's column
    QString detail;   // what was seen
    QString key() const { return where + " " + rule; }
    QString text() const { return where + ": " + rule + ": " + detail; }
};

// The rules over one window of inspectWindow's JSON.
QList<Finding> check(const QJsonObject& window);

// Findings known and accepted: lines "WINDOW/CONTROL[/COLUMN] RULE -- reason"; blank lines and
// lines starting with '#' are skipped. A line without its reason is refused (throws).
struct Known {
    QString key;
    QString reason;
    int line = 0;
};
QList<Known> readKnown(const QString& text);

}  // namespace host::look
