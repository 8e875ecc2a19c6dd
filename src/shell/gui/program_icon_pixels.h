#pragma once

#include <cstdint>
#include <span>

// One size of the program's icon, drawn from its SVG while the program was built: side × side
// premultiplied ARGB pixels, row by row.
struct ProgramIconPixels {
    int side;
    const std::uint32_t* pixels;
};

// Every size drawn, smallest first.
extern const std::span<const ProgramIconPixels> programIconPixels;
