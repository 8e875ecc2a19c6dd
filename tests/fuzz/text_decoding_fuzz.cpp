// The 8-bit and UTF-16 text of section headers and the characters of text files, turned into
// UTF-8 for display.
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "utf8_check.h"

#include "platform/text_decoding.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace {

void checkWindows1251(const std::uint8_t* bytes, std::size_t length) {
    const auto decoded = decodeUtf8Strictly(decodeWindows1251(bytes, length));
    FUZZ_CHECK(decoded);
    // One character per byte; ASCII stays as it is, and nothing else becomes ASCII.
    FUZZ_CHECK(decoded->size() == length);
    for (std::size_t i = 0; i < length; ++i)
        FUZZ_CHECK(bytes[i] < 0x80 ? (*decoded)[i] == bytes[i] : (*decoded)[i] >= 0x80);
}

// The code points of the units up to the first zero unit: pairs of surrogates combined, any
// other surrogate as U+FFFD.
std::u32string utf16CodePoints(const std::uint8_t* bytes, std::size_t units) {
    const auto unit = [&](std::size_t i) -> char32_t {
        return bytes[2 * i] | (bytes[2 * i + 1] << 8);
    };
    std::u32string codePoints;
    for (std::size_t i = 0; i < units && unit(i) != 0; ++i) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 &&
            unit(i + 1) <= 0xDFFF) {
            codePoints += 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        } else {
            codePoints += (u >= 0xD800 && u <= 0xDFFF) ? U'\xFFFD' : u;
        }
    }
    return codePoints;
}

void checkUtf16(const std::uint8_t* data, std::size_t size) {
    // Exactly the bytes of maxUnits units, so that reading past them is a heap overflow.
    const std::size_t units = size / 2;
    const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[2 * units]);
    std::copy_n(data, 2 * units, bytes.get());
    const auto decoded = decodeUtf8Strictly(decodeUtf16Le(bytes.get(), units));
    FUZZ_CHECK(decoded);
    FUZZ_CHECK(*decoded == utf16CodePoints(bytes.get(), units));
}

// At every byte: the whole UTF-8 character that starts there, or else that byte as Windows-1251.
void checkCharacters(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzText(data, size);
    for (std::size_t at = 0; at < size; ++at) {
        const std::string character = characterAt(text, at);
        if (const auto utf8 = firstUtf8Character(std::string_view(text).substr(at)))
            FUZZ_CHECK(character == text.substr(at, utf8->length));
        else
            FUZZ_CHECK(character == decodeWindows1251(data + at, 1));
    }
    FUZZ_CHECK(characterAt(text, size).empty());
    FUZZ_CHECK(characterAt(text, std::string::npos).empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkWindows1251(data, size);
    checkUtf16(data, size);
    checkCharacters(data, size);
    return 0;
}
