// Draws the program's SVG icon at the sizes given and writes the pixels as C++ arrays, so the
// program gets its window icon without drawing anything while it starts.
//
//     render_icon_pixels PICTURE.svg OUTPUT.cpp SIDE...

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int SmallestSide = 1;
constexpr int LargestSide = 1024;
constexpr int PixelsPerLine = 8;

bool readSide(const char* text, int& side) {
    const std::string_view word(text);
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), side);
    return error == std::errc() && end == word.data() + word.size() && side >= SmallestSide &&
           side <= LargestSide;
}

QImage drawn(QSvgRenderer& picture, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    picture.render(&canvas);
    canvas.end();
    return image;
}

void writeArray(std::ofstream& out, const QImage& image) {
    const int side = image.width();
    out << "const std::uint32_t side" << side << "[] = {";
    int written = 0;
    for (int y = 0; y < side; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < side; ++x) {
            char word[16];
            std::snprintf(word, sizeof word, "0x%08xu,", static_cast<unsigned>(line[x]));
            out << (written++ % PixelsPerLine == 0 ? "\n    " : " ") << word;
        }
    }
    out << "\n};\n\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_icon_pixels PICTURE.svg OUTPUT.cpp SIDE...\n");
        return 2;
    }
    std::vector<int> sides;
    for (int i = 3; i < argc; ++i) {
        int side = 0;
        if (!readSide(argv[i], side)) {
            std::fprintf(stderr, "render_icon_pixels: not a side from %d to %d: %s\n", SmallestSide,
                         LargestSide, argv[i]);
            return 2;
        }
        sides.push_back(side);
    }
    QSvgRenderer picture(QString::fromLocal8Bit(argv[1]));
    if (!picture.isValid()) {
        std::fprintf(stderr, "render_icon_pixels: cannot read the picture %s\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "// Generated from the program's SVG icon while building; edit the SVG, not this.\n"
           "#include \"shell/gui/program_icon_pixels.h\"\n\n"
           "namespace {\n\n";
    for (const int side : sides)
        writeArray(out, drawn(picture, side));
    out << "const ProgramIconPixels drawnSides[] = {";
    for (const int side : sides)
        out << "\n    {" << side << ", side" << side << "},";
    out << "\n};\n\n} // namespace\n\n"
           "const std::span<const ProgramIconPixels> programIconPixels(drawnSides);\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "render_icon_pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
