// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/app_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace ohm {

// Draws the icon from vector shapes at the size asked for: a plate, three lines and a bolt, each
// over the one before. A white ground gives a greyscale image without alpha, the other ground a
// transparent one.
QImage appIconImage(int size, IconGround ground)
{
    const bool white = ground == IconGround::White;
    QImage image(size, size, white ? QImage::Format_Grayscale8 : QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled before drawing.
    image.fill(white ? Qt::white : Qt::transparent);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on, coordinates are in a square of kIconSize units, whatever `size` is.
    p.scale(qreal(size) / kIconSize, qreal(size) / kIconSize);

    // Plate.
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(96, 96, 96));
    p.drawRoundedRect(QRectF(2, 2, 46, 46), 8, 8);

    // Three conductor lines, as on a single-line diagram.
    p.setPen(QPen(QColor(176, 176, 176), 2, Qt::SolidLine, Qt::FlatCap));
    for (int y : {36, 40, 44})
        p.drawLine(QPointF(9, y), QPointF(41, y));

    // Lightning bolt.
    QPainterPath bolt;
    bolt.moveTo(29, 6);
    bolt.lineTo(14, 26);
    bolt.lineTo(24, 26);
    bolt.lineTo(19, 40);
    bolt.lineTo(37, 18);
    bolt.lineTo(27, 18);
    bolt.closeSubpath();
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.setBrush(QColor(240, 240, 240));
    p.drawPath(bolt);
    p.end();
    return image;
}

} // namespace ohm
