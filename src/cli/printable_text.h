#pragma once

#include <cstddef>
#include <string>

// A name from the phone or a file name, safe to print on a terminal: control characters (C0,
// DEL, and the C1 controls that some terminals obey) are written as escapes ("\t", "\n", "\r",
// "\x1b", "\u009b"), and so are the characters that reorder or break a line without being seen:
// the bidirectional marks, embeddings, overrides and isolates (U+061C, U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069) and the line and paragraph separators (U+2028, U+2029). A name can
// then neither break a one-line-per-entry format, nor disguise what stands beside it, nor send
// the terminal a command.
std::string printableText(const std::string& text);

// The code point of such an invisible layout character encoded in UTF-8 at text[at], and its
// length in bytes; 0 when there is none.
unsigned layoutCharacterAt(const std::string& text, std::size_t at, std::size_t& length);
