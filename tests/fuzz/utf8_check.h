#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A strict UTF-8 reader of our own, to judge the text the decoders produce: no stray or missing
// continuation bytes, no overlong forms, no encoded surrogates, nothing above U+10FFFF.

struct Utf8Character {
    std::size_t length = 0; // bytes
    char32_t codePoint = 0;
};

// The well-formed character at the start of the text; nothing when none starts there.
std::optional<Utf8Character> firstUtf8Character(std::string_view text);

// The code points of the text; nothing when any part of it is not well-formed UTF-8.
std::optional<std::u32string> decodeUtf8Strictly(std::string_view text);
