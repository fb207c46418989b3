#pragma once
// The faces text is drawn with. A layout names a family (Arial, Tahoma, Courier New, Times New
// Roman); for a family a machine does not have, the font configuration gives whatever it prefers
// among what is installed, so widths, wrapping and page breaks would change from one machine to
// another. Each of these families is drawn with one free face of the same widths, asked for by
// the face's own name: the Liberation faces for Arial, Times New Roman and Courier New, Wine's
// Tahoma for Tahoma.
#include <QFont>
#include <QString>

namespace report {

// The family of the face drawn for a family a layout names; any other family comes back as it is.
QString drawnFamily(const QString& family);
// The font as it is measured and drawn: the family replaced by its face; size, weight, style kept.
QFont drawnFont(const QFont& font);

}  // namespace report
