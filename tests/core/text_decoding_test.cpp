/*
 * Checks characterAt. At a byte index it returns the well-formed UTF-8 character starting there;
 * where the bytes there don't form one, it returns that single byte decoded as Windows-1251. At
 * the text's end it returns an empty string.
 */
#include "platform/text_decoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CharacterCase {
    const char* what;
    std::string text;
    std::string character; // as UTF-8
};

// Windows-1251 gives 0xE0 'а' (D0 B0), 0xED 'н' (D0 BD), 0xF0 'р' (D1 80), 0xF4 'ф' (D1 84),
// 0xC3 'Г' (D0 93) and 0x80 'Ђ' (D0 82).
const CharacterCase CharacterCases[] = {
    {"ASCII", "A", "A"},
    {"two bytes", "\xC3\xA9", "\xC3\xA9"},
    {"smallest three-byte form", "\xE0\xA0\x80", "\xE0\xA0\x80"},
    {"last character before the surrogates", "\xED\x9F\xBF", "\xED\x9F\xBF"},
    {"smallest four-byte form", "\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},
    {"largest character", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    {"overlong three-byte form", "\xE0\x80\x80", "\xD0\xB0"},
    {"encoded surrogate", "\xED\xA0\x80", "\xD0\xBD"},
    {"overlong four-byte form", "\xF0\x80\x80\x80", "\xD1\x80"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", "\xD1\x84"},
    {"overlong two-byte form", "\xC0\x80", "\xD0\x90"},
    {"cut short", "\xC3", "\xD0\x93"},
    {"lone continuation byte", "\x80", "\xD0\x82"},
    {"continuation byte missing",
     "\xE0\xA0"
     "A",
     "\xD0\xB0"},
};

TEST(TextDecoding, CharacterAtTakesOnlyWellFormedUtf8) {
    for (const CharacterCase& c : CharacterCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(characterAt(c.text, 0), c.character);
        // The same bytes behind one ASCII byte show that the index is honoured, not just position
        // 0.
        EXPECT_EQ(characterAt("x" + c.text, 1), c.character) << "not only at the start";
    }
    // Index 2 of a two-byte text is its end, where no character starts.
    EXPECT_EQ(characterAt("ab", 2), "");
}

} // namespace
