#pragma once

// Program images as the phone keeps them, for the tests of the steps that read, classify,
// convert and send them: bytes that follow their offsets, with a program's header words
// written over them.

#include "numbered_bytes.h"

#include "platform/little_endian.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace test_programs {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint32_t Ufif20Word = 0x20000000;
inline constexpr std::uint32_t Ufif21Word = 0x20010000;
inline constexpr std::uint32_t ElfMagic = 0x464C457F;

// Where the ELF image's first segment, and so its UFIF header, starts.
inline constexpr std::size_t ElfSegment = 84;

// A word of an image, refused past its end rather than written beyond it.
inline void putWord(Bytes& image, std::size_t at, std::uint32_t word) {
    if (!wordFits(at, image.size()))
        throw std::out_of_range("word past the end of the image");
    writeWordLe(image.data(), at, word);
}

// A UFIF header at `at`: the format word, the 16-byte name "Clock", then the two words a
// conversion rewrites, an address (offset 20) and a model-dependent word (offset 24).
inline void putUfifHeader(Bytes& image, std::size_t at, std::uint32_t formatWord) {
    putWord(image, at + 24, 0x820000);
    putWord(image, at + 20, 0x36AC74);
    putWord(image, at, formatWord);
    const char name[] = "Clock";
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(at + 4), 16, std::uint8_t{0});
    std::copy_n(name, 5, image.begin() + static_cast<std::ptrdiff_t>(at + 4));
}

// A raw UFIF program of `length` bytes (28 at least).
inline Bytes ufifProgram(std::uint32_t formatWord, std::size_t length = 300) {
    Bytes image = numberedBytes(length);
    putUfifHeader(image, 0, formatWord);
    return image;
}

// An ELF program of 160 bytes whose first segment starts with a UFIF header.
inline Bytes elfProgram(std::uint32_t formatWord) {
    Bytes image = numberedBytes(160);
    putWord(image, 0, ElfMagic);
    putWord(image, 28, 52);             // the program-header table
    putWord(image, 52 + 4, ElfSegment); // its first entry's file offset
    putUfifHeader(image, ElfSegment, formatWord);
    return image;
}

} // namespace test_programs
