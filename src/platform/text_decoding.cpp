/*
 * Turns Windows-1251 bytes and little-endian UTF-16 into UTF-8, and takes one character from text
 * that may mix UTF-8 with stray single bytes. appendUtf8 is the encoder all of them share.
 * decodeWindows1251 maps each byte through the table or a fixed range. decodeUtf16Le stops at a
 * zero unit or the unit limit and joins surrogate pairs. characterAt keeps a well-formed UTF-8
 * sequence as its bytes and otherwise reads the single byte as Windows-1251.
 */
#include "platform/text_decoding.h"

namespace {

// Code points of the bytes 0x80 to 0xBF in Windows-1251 (0xC0 to 0xFF are U+0410 to U+044F).
constexpr char16_t HighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

} // namespace

void appendUtf8(std::string& out, char32_t cp) {
    // One byte below U+0080, two below U+0800, three below U+10000, four above. U+0416 gives 0xD0
    // 0x96. The callers shown pass nothing above U+10FFFF.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string decodeWindows1251(const std::uint8_t* bytes, std::size_t length) {
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        // Bytes below 0x80 are the same in both encodings. 0xC0 to 0xFF run in order from U+0410,
        // so 0xC5 becomes U+0415.
        const std::uint8_t b = bytes[i];
        if (b < 0x80)
            appendUtf8(out, b);
        else if (b < 0xC0)
            appendUtf8(out, HighHalf[b - 0x80]);
        else
            appendUtf8(out, 0x0410 + (b - 0xC0));
    }
    return out;
}

std::string decodeUtf16Le(const std::uint8_t* bytes, std::size_t maxUnits) {
    std::string out;
    // maxUnits counts 16-bit units, so up to 2 * maxUnits bytes are read, and `bytes` must hold
    // that many; a zero unit ends the text sooner.
    for (std::size_t i = 0; i < maxUnits; ++i) {
        // Little-endian: the first byte is the low half, so 0x3D 0xD8 is the unit 0xD83D.
        const char16_t unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (unit == 0)
            break;
        // A high surrogate is paired only when its low partner still lies within maxUnits.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < maxUnits) {
            const char16_t low =
                static_cast<char16_t>(bytes[2 * i + 2] | (bytes[2 * i + 3] << 8));
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                // Skips the low unit already used, so the loop goes on after the pair.
                ++i;
                continue;
            }
        }
        // A surrogate left without its partner becomes U+FFFD; any other unit is written as
        // itself.
        appendUtf8(out, (unit >= 0xD800 && unit < 0xE000) ? 0xFFFD : unit);
    }
    return out;
}

namespace {

// The length of the well-formed UTF-8 sequence that starts at `at`, or 0 when none does there:
// a lead byte must be followed by the right number of continuation bytes, and the second byte
// is narrowed so that overlong forms (E0 80 80), encoded surrogates (ED A0 80) and values above
// U+10FFFF (F4 90 80 80) are not characters.
std::size_t wellFormedSequenceLength(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint8_t secondLow = 0x80;
    std::uint8_t secondHigh = 0xBF;
    // C0 and C1 could only start overlong two-byte forms, so they fall to the final branch. Bytes
    // above F4 and continuation bytes used as leads return 0 there too.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not well formed; `at` is already below the
    // size, so the subtraction cannot wrap.
    if (length > text.size() - at)
        return 0;
    // E0 80 80 fails here because 0x80 is below the narrowed low bound of 0xA0.
    if (byte(1) < secondLow || byte(1) > secondHigh)
        return 0;
    // Bytes after the second need only the continuation pattern 10xxxxxx.
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

} // namespace

std::string characterAt(const std::string& text, std::size_t at) {
    if (at >= text.size())
        return {};
    // A well-formed sequence is returned as its own bytes, not decoded and encoded again.
    if (const std::size_t length = wellFormedSequenceLength(text, at))
        return text.substr(at, length);
    const auto lead = static_cast<std::uint8_t>(text[at]);
    // A byte that starts no well-formed sequence is read alone as Windows-1251: a lone 0xC8 gives
    // U+0418, the UTF-8 bytes D0 98.
    return decodeWindows1251(&lead, 1);
}
