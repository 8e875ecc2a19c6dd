// Draws the program's SVG icon at the sizes given and writes the pixels as C++ arrays, so the
// program gets its window icon without drawing anything while it starts.
//
//     render_icon_pixels PICTURE.svg OUTPUT.cpp SIDE...

#include "icon_drawing.h"

#include <cstdio>
#include <fstream>

namespace {

constexpr int LargestSide = 1024;
constexpr int PixelsPerLine = 8;

// Writes one array named after the side, with pixels row by row from the top, each a QRgb word in
// premultiplied ARGB as drawnIcon made it; a side of 16 gives side16 with 256 words.
void writeArray(std::ofstream& out, const QImage& image) {
    const int side = image.width();
    out << "const std::uint32_t side" << side << "[] = {";
    int written = 0;
    for (int y = 0; y < side; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < side; ++x) {
            char word[16];
            // The prefix 0x, eight hex digits, u and the comma take 12 characters, within the
            // 16-byte buffer.
            std::snprintf(word, sizeof word, "0x%08xu,", static_cast<unsigned>(line[x]));
            // The count runs across rows, so lines break every eight pixels whatever the side.
            out << (written++ % PixelsPerLine == 0 ? "\n    " : " ") << word;
        }
    }
    out << "\n};\n\n";
}

} // namespace

int main(int argc, char** argv) {
    const auto arguments =
        readIconArguments(argc, argv, "render_icon_pixels", "OUTPUT.cpp", LargestSide);
    if (!arguments)
        return 2;
    QSvgRenderer picture;
    if (!loadIconPicture(picture, *arguments, "render_icon_pixels"))
        return 1;
    const std::vector<int>& sides = arguments->sides;
    std::ofstream out(arguments->output, std::ios::binary | std::ios::trunc);
    out << "// Generated from the program's SVG icon while building; edit the SVG, not this.\n"
           "#include \"shell/gui/program_icon_pixels.h\"\n\n"
           "namespace {\n\n";
    for (const int side : sides)
        writeArray(out, drawnIcon(picture, side));
    // The table pairs each side with its array, in the order the sides were given.
    out << "const ProgramIconPixels drawnSides[] = {";
    for (const int side : sides)
        out << "\n    {" << side << ", side" << side << "},";
    out << "\n};\n\n} // namespace\n\n"
           "const std::span<const ProgramIconPixels> programIconPixels(drawnSides);\n";
    out.close();
    // Checked after close, so a failure while flushing is caught; the exit status is 1, against 2
    // for bad arguments.
    if (!out) {
        std::fprintf(stderr, "render_icon_pixels: cannot write %s\n", arguments->output);
        return 1;
    }
    return 0;
}
