#include "Emblem.h"

#include <QPainter>
#include <QPainterPath>

QPixmap committeeEmblem()
{
    QPixmap picture(92, 103);
    picture.fill(QColor(0xF4, 0xEF, 0xE1));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    // A shield in the county blue with a golden rim.
    QPainterPath shield;
    shield.moveTo(8, 6);
    shield.lineTo(84, 6);
    shield.lineTo(84, 58);
    shield.quadTo(84, 88, 46, 98);
    shield.quadTo(8, 88, 8, 58);
    shield.closeSubpath();
    painter.setPen(QPen(QColor(0xC8, 0x9B, 0x2C), 3));
    painter.setBrush(QColor(0x1F, 0x4E, 0x8C));
    painter.drawPath(shield);

    // The committee table and seven seats around it, one drawn by lot.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xC8, 0x9B, 0x2C));
    painter.drawRoundedRect(QRectF(30, 40, 32, 20), 4, 4);
    const QColor seatColours[] = {QColor(0xE3, 0x2D, 0x2D), QColor(0xE3, 0x2D, 0x2D),
                                  QColor(0x39, 0x8C, 0xD6), QColor(0x39, 0x8C, 0xD6),
                                  QColor(0x2E, 0xA0, 0x4E), QColor(0xF2, 0xC8, 0x2F),
                                  QColor(0xFF, 0xFF, 0xFF)};
    const QPointF seats[] = {{22, 34}, {22, 56}, {36, 24}, {56, 24}, {70, 34}, {70, 56}, {46, 72}};
    for (int i = 0; i < 7; ++i) {
        painter.setBrush(seatColours[i]);
        painter.drawEllipse(seats[i], 6, 6);
    }
    // The seat drawn by lot carries an "L", stroked rather than set in type: the picture is
    // drawn while the window is built, before any other text needs a font.
    painter.setPen(QPen(QColor(0x1F, 0x4E, 0x8C), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const QPointF letterL[] = {{44, 68.5}, {44, 75}, {48.5, 75}};
    painter.drawPolyline(letterL, 3);
    return picture;
}
