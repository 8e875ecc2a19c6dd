#pragma once

// What both icon tools share: their arguments, PICTURE.svg OUTPUT SIDE..., and the picture drawn
// at one side.

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int SmallestIconSide = 1;

struct IconArguments {
    QString picture;
    const char* output = nullptr;
    std::vector<int> sides;
};

inline bool readIconSide(const char* text, int largest, int& side) {
    const std::string_view word(text);
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), side);
    return error == std::errc() && end == word.data() + word.size() && side >= SmallestIconSide &&
           side <= largest;
}

// The tool's arguments, every side from 1 to `largestSide`; nothing, after saying why on
// standard error, when they are not that. `outputForm` names the output in the usage text.
inline std::optional<IconArguments> readIconArguments(int argc, char** argv, const char* tool,
                                                      const char* outputForm, int largestSide) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PICTURE.svg %s SIDE...\n", tool, outputForm);
        return std::nullopt;
    }
    IconArguments arguments{QString::fromLocal8Bit(argv[1]), argv[2], {}};
    for (int i = 3; i < argc; ++i) {
        int side = 0;
        if (!readIconSide(argv[i], largestSide, side)) {
            std::fprintf(stderr, "%s: not a side from %d to %d: %s\n", tool, SmallestIconSide,
                         largestSide, argv[i]);
            return std::nullopt;
        }
        arguments.sides.push_back(side);
    }
    return arguments;
}

// Loads the picture; false, after saying so on standard error, when it is no SVG we can draw.
inline bool loadIconPicture(QSvgRenderer& picture, const IconArguments& arguments,
                            const char* tool) {
    if (picture.load(arguments.picture))
        return true;
    std::fprintf(stderr, "%s: cannot read the picture %s\n", tool,
                 arguments.picture.toLocal8Bit().constData());
    return false;
}

// The picture drawn to fill a transparent square of the side, with premultiplied alpha.
inline QImage drawnIcon(QSvgRenderer& picture, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter canvas(&image);
    picture.render(&canvas);
    canvas.end();
    return image;
}
