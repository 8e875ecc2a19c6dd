/*
 * Reads UTF-8 one character at a time: firstUtf8Character takes the sequence length and payload
 * bits from the lead byte, folds in six bits per continuation byte, then rejects overlong,
 * surrogate or too-large values; decodeUtf8Strictly repeats this over the text, dropping each
 * character's bytes, and fails as a whole at the first bad character.
 */
#include "utf8_check.h"

#include <cstdint>

namespace {

// The smallest code point each sequence length may carry; anything below is an overlong form.
constexpr char32_t SmallestCodePoint[] = {0, 0, 0x80, 0x800, 0x10000};

} // namespace

std::optional<Utf8Character> firstUtf8Character(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    const auto lead = static_cast<std::uint8_t>(text[0]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    if (lead < 0x80)
        return Utf8Character{1, lead};
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return std::nullopt; // a continuation byte, or a lead byte of a five- or six-byte form
    }
    // A sequence cut short by the end of the text fails here, before any byte past the end is
    // read.
    if (text.size() < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(text[i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // For example C0 80 folds to 0, below 0x80 for two bytes, so it is overlong; ED A0 80 folds to
    // 0xD800, a surrogate, and is rejected too.
    if (codePoint < SmallestCodePoint[length] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) ||
        codePoint > 0x10FFFF)
        return std::nullopt;
    return Utf8Character{length, codePoint};
}

std::optional<std::u32string> decodeUtf8Strictly(std::string_view text) {
    std::u32string codePoints;
    while (!text.empty()) {
        const auto character = firstUtf8Character(text);
        if (!character)
            return std::nullopt;
        codePoints += character->codePoint;
        text.remove_prefix(character->length);
    }
    return codePoints;
}
