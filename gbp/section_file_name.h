#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A section (group, slot) of the emulated phone lives in its memory folder as "GG-SS.bin", both numbers in decimal
// with at least two digits: 18-09.bin, 02-17.bin.
struct NvmSection {
    std::uint8_t group = 0;
    std::uint8_t slot = 0;
    bool operator==(const NvmSection&) const = default;
};

std::string sectionFileName(NvmSection address);

// The address a file name stands for, or nothing when the name is not exactly the one that
// sectionFileName gives for some section.
std::optional<NvmSection> parseSectionFileName(std::string_view name);
