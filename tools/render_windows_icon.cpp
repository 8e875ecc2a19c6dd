// Draws the program's SVG icon at the sizes given and writes them as one Windows icon file
// (.ico), for the resources of zav3manager.exe: Explorer, the task bar and the window's corner
// pick the size they need from it.
//
//     render_windows_icon PICTURE.svg OUTPUT.ico SIDE...
//
// Sides below 256 are stored as 32-bit bitmaps with an alpha channel, which every Windows shows;
// 256 as PNG, the only form Windows takes at that size.

#include "icon_drawing.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int LargestSide = 256;
constexpr int FirstPngSide = 256;
constexpr std::uint32_t BitmapHeaderSize = 40;
constexpr std::uint32_t IconDirectorySize = 6;
constexpr std::uint32_t IconEntrySize = 16;

void put16(QByteArray& out, std::uint32_t value) {
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
}

void put32(QByteArray& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// A bitmap as an icon holds it: the header (its height counts the mask as well), the colour
// rows bottom-up as blue, green, red, alpha, then the transparency mask, one bit a pixel, each
// row padded to four bytes; a set bit is a transparent pixel, for a Windows that ignores alpha.
QByteArray bitmapEntry(const QImage& image) {
    const int side = image.width();
    const int maskRowBytes = ((side + 31) / 32) * 4;
    QByteArray out;
    put32(out, BitmapHeaderSize);
    put32(out, static_cast<std::uint32_t>(side));
    put32(out, static_cast<std::uint32_t>(side * 2));
    put16(out, 1);  // planes
    put16(out, 32); // bits a pixel
    put32(out, 0);  // no compression
    put32(out, static_cast<std::uint32_t>(side * side * 4 + maskRowBytes * side));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = side - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < side; ++x)
            put32(out, line[x]); // 0xAARRGGBB, little-endian: B, G, R, A
    }
    for (int y = side - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QByteArray row(maskRowBytes, '\0');
        for (int x = 0; x < side; ++x) {
            if (qAlpha(line[x]) == 0)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

QByteArray pngEntry(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

} // namespace

int main(int argc, char** argv) {
    const auto arguments =
        readIconArguments(argc, argv, "render_windows_icon", "OUTPUT.ico", LargestSide);
    if (!arguments)
        return 2;
    QSvgRenderer picture;
    if (!loadIconPicture(picture, *arguments, "render_windows_icon"))
        return 1;
    const std::vector<int>& sides = arguments->sides;
    std::vector<QByteArray> entries;
    for (const int side : sides) {
        // Icons keep straight (not premultiplied) alpha.
        const QImage image = drawnIcon(picture, side).convertToFormat(QImage::Format_ARGB32);
        entries.push_back(side >= FirstPngSide ? pngEntry(image) : bitmapEntry(image));
        if (entries.back().isEmpty()) {
            std::fprintf(stderr, "render_windows_icon: cannot encode the %d-pixel size\n", side);
            return 1;
        }
    }

    QByteArray file;
    put16(file, 0); // reserved
    put16(file, 1); // an icon, not a cursor
    put16(file, static_cast<std::uint32_t>(sides.size()));
    auto offset = static_cast<std::uint32_t>(IconDirectorySize + IconEntrySize * sides.size());
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const int side = sides[i];
        // A side of 256 is written as 0.
        file.append(static_cast<char>(side >= 256 ? 0 : side));
        file.append(static_cast<char>(side >= 256 ? 0 : side));
        file.append('\0'); // no palette
        file.append('\0'); // reserved
        put16(file, 1);    // planes
        put16(file, 32);   // bits a pixel
        put32(file, static_cast<std::uint32_t>(entries[i].size()));
        put32(file, offset);
        offset += static_cast<std::uint32_t>(entries[i].size());
    }
    for (const QByteArray& entry : entries)
        file.append(entry);

    std::ofstream out(arguments->output, std::ios::binary | std::ios::trunc);
    out.write(file.constData(), file.size());
    out.close();
    if (!out) {
        std::fprintf(stderr, "render_windows_icon: cannot write %s\n", arguments->output);
        return 1;
    }
    return 0;
}
