// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon for the hicolor theme: the 50 × 50 grey icon and
// the sizes desktops look for (with transparent corners), all drawn from the
// same design; or, for Windows, one .ico file holding the same sizes.
//   make_icons OUTDIR ID      ->  OUTDIR/NxN/apps/ID.png
//   make_icons --ico FILE     ->  FILE, an icon resource of 16 to 256 pixels and 50 × 50
#include "shell/app_icon.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <iterator>

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 50, 64, 128, 256};

void put16(QByteArray& out, unsigned v)
{
    out.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}

void put32(QByteArray& out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// One icon image as Windows reads it: below 256 pixels a 32-bit BGRA bitmap
// (bottom-up, followed by its 1-bit AND mask, all clear); at 256 a PNG.
QByteArray iconImage(int size)
{
    // As for the hicolor theme: the 50 x 50 original grey on white, the others
    // with transparent corners.
    const QImage image = ohm::appIconImage(size, size == ohm::kIconSize ? ohm::IconGround::White
                                                                        : ohm::IconGround::Transparent)
                             .convertToFormat(QImage::Format_ARGB32);
    QByteArray out;
    if (size >= 256) {
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return out;
    }
    const int maskStride = ((size + 31) / 32) * 4;
    put32(out, 40);       // BITMAPINFOHEADER
    put32(out, size);     // width
    put32(out, size * 2); // height of the colour bitmap and the mask together
    put16(out, 1);        // planes
    put16(out, 32);       // bits per pixel
    put32(out, 0);        // BI_RGB
    put32(out, std::uint32_t(size * size * 4 + maskStride * size));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const QRgb p = image.pixel(x, y);
            out.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p))).append(char(qAlpha(p)));
        }
    out.append(QByteArray(maskStride * size, '\0'));
    return out;
}

bool writeIco(const QString& path)
{
    constexpr int count = int(std::size(kSizes));
    QByteArray header;
    QByteArray images;
    put16(header, 0);
    put16(header, 1); // icon
    put16(header, count);
    std::uint32_t offset = 6 + 16 * count;
    for (int size : kSizes) {
        const QByteArray image = iconImage(size);
        header.append(char(size >= 256 ? 0 : size)).append(char(size >= 256 ? 0 : size));
        header.append('\0').append('\0'); // no palette, reserved
        put16(header, 1);
        put16(header, 32);
        put32(header, std::uint32_t(image.size()));
        put32(header, offset);
        offset += std::uint32_t(image.size());
        images.append(image);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(header + images) == header.size() + images.size();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icons OUTDIR ID | make_icons --ico FILE\n");
        return 2;
    }
    if (QByteArray(argv[1]) == "--ico") {
        if (!writeIco(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString id = QString::fromLocal8Bit(argv[2]);
    for (int size : kSizes) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        // The 50 x 50 icon is the window's own, grey on white; the others have
        // transparent corners.
        const QImage image = ohm::appIconImage(size, size == ohm::kIconSize ? ohm::IconGround::White
                                                                            : ohm::IconGround::Transparent);
        if (!QDir().mkpath(dir) || !image.save(dir + QLatin1Char('/') + id + QStringLiteral(".png"))) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
