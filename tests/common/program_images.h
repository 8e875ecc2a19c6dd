#pragma once

// Program images as the phone keeps them, for the tests of every command that reads, classifies,
// converts or sends them: bytes that tell their offsets apart, with a program's header words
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

constexpr std::uint32_t Ufif20Word = 0x20000000;
constexpr std::uint32_t Ufif21Word = 0x20010000;
constexpr std::uint32_t ElfMagic = 0x464C457F;

// Words of an image, refused past its end rather than written or read beyond it.
inline void putWord(Bytes& image, std::size_t at, std::uint32_t word) {
    if (!wordFits(at, image.size()))
        throw std::out_of_range("word past the end of the image");
    writeWordLe(image.data(), at, word);
}

inline std::uint32_t wordAt(const Bytes& image, std::size_t at) {
    if (!wordFits(at, image.size()))
        throw std::out_of_range("word past the end of the image");
    return readWordLe(image.data(), at);
}

// Bytes that resemble no header the program knows, each byte telling its offset apart.
inline Bytes plainData(std::size_t length) {
    Bytes data = numberedBytes(length);
    if (length >= 4)
        putWord(data, 0, 0x41544144); // "DATA"
    return data;
}

// A raw UFIF program: format word, name, then a body with one fixed address word (offset 20)
// and the model-dependent word (offset 24), the two words every conversion rewrites.
inline Bytes ufifProgram(std::uint32_t formatWord, std::size_t length = 64) {
    Bytes image = plainData(length);
    putWord(image, 0, formatWord);
    const char name[] = "Clock";
    std::fill(image.begin() + 4, image.begin() + 20, 0);
    std::copy(name, name + 5, image.begin() + 4);
    putWord(image, 20, 0x36AC74);
    putWord(image, 24, 0x820000);
    return image;
}

// An ELF program whose first segment, at offset 84, starts with a UFIF header.
constexpr std::size_t ElfSegment = 84;
inline Bytes elfProgram(std::uint32_t formatWord, std::uint32_t programHeaderOffset = 52) {
    Bytes image = plainData(160);
    putWord(image, 0, ElfMagic);
    putWord(image, 28, programHeaderOffset);
    putWord(image, 56, ElfSegment);
    putWord(image, ElfSegment, formatWord);
    putWord(image, ElfSegment + 20, 0x36AC74);
    return image;
}

} // namespace test_programs
