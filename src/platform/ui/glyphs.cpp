#include "platform/ui/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ui {
namespace {

QPixmap draw(Glyph g, bool disabled) {
    const int s = 32;
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    auto c = [&](QColor col) { return disabled ? QColor(160, 160, 160) : col; };
    QPen pen(c(QColor(60, 60, 60)), 2);
    p.setPen(pen);
    switch (g) {
    case Glyph::Exit: {
        p.setBrush(c(QColor(181, 120, 60)));
        p.drawRect(6, 4, 14, 24);  // door
        p.setBrush(c(QColor(230, 230, 230)));
        p.drawEllipse(QPointF(17, 16), 1.2, 1.2);
        QPen arrow(c(QColor(200, 40, 40)), 3);
        p.setPen(arrow);
        p.drawLine(18, 16, 28, 16);
        p.drawLine(24, 11, 28, 16);
        p.drawLine(24, 21, 28, 16);
        break;
    }
    case Glyph::Ok: {
        QPen tick(c(QColor(30, 140, 50)), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(tick);
        p.drawPolyline(QPolygonF({QPointF(6, 17), QPointF(13, 24), QPointF(26, 8)}));
        break;
    }
    case Glyph::Cancel:
    case Glyph::Delete: {
        QPen x(c(QColor(200, 40, 40)), 4, Qt::SolidLine, Qt::RoundCap);
        p.setPen(x);
        p.drawLine(8, 8, 24, 24);
        p.drawLine(24, 8, 8, 24);
        break;
    }
    case Glyph::New: {
        p.setBrush(c(Qt::white));
        p.drawRect(7, 4, 16, 22);
        QPen plus(c(QColor(30, 140, 50)), 3);
        p.setPen(plus);
        p.drawLine(22, 18, 22, 28);
        p.drawLine(17, 23, 27, 23);
        break;
    }
    case Glyph::Edit: {
        p.setBrush(c(QColor(240, 200, 60)));
        QPolygonF pencil({QPointF(6, 26), QPointF(8, 20), QPointF(22, 6), QPointF(26, 10), QPointF(12, 24)});
        p.drawPolygon(pencil);
        break;
    }
    case Glyph::Find: {
        p.setBrush(c(QColor(200, 225, 245)));
        p.drawEllipse(QPointF(13, 13), 8, 8);
        QPen handle(c(QColor(60, 60, 60)), 4, Qt::SolidLine, Qt::RoundCap);
        p.setPen(handle);
        p.drawLine(19, 19, 27, 27);
        break;
    }
    case Glyph::Filter: {
        p.setBrush(c(QColor(90, 140, 210)));
        p.drawPolygon(QPolygonF(
            {QPointF(4, 6), QPointF(28, 6), QPointF(18, 17), QPointF(18, 27), QPointF(14, 24), QPointF(14, 17)}));
        break;
    }
    case Glyph::Print: {
        p.setBrush(c(Qt::white));
        p.drawRect(9, 4, 14, 10);
        p.setBrush(c(QColor(120, 120, 120)));
        p.drawRect(4, 12, 24, 11);
        p.setBrush(c(Qt::white));
        p.drawRect(9, 19, 14, 9);
        break;
    }
    case Glyph::Save: {
        p.setBrush(c(QColor(50, 90, 170)));
        p.drawRect(5, 5, 22, 22);
        p.setBrush(c(Qt::white));
        p.drawRect(10, 5, 12, 8);
        p.drawRect(9, 18, 14, 9);
        break;
    }
    }
    return pm;
}

}  // namespace

QIcon glyph(Glyph g) {
    QIcon icon;
    icon.addPixmap(draw(g, false), QIcon::Normal);
    icon.addPixmap(draw(g, true), QIcon::Disabled);
    return icon;
}

}  // namespace ui
