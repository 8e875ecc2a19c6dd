/*
 * Rewrites text so a terminal shows it literally. printableText walks the bytes and escapes the C0
 * controls, DEL and the C1 controls itself. It asks layoutCharacterAt whether a two- or three-byte
 * UTF-8 sequence is an invisible layout character. Every other byte, broken UTF-8 included, is
 * copied as it is.
 */
#include "cli/printable_text.h"

#include <cstdio>

namespace {

bool isLayoutCharacter(unsigned code) {
    return code == 0x061c || code == 0x200e || code == 0x200f ||
           (code >= 0x2028 && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

} // namespace

unsigned layoutCharacterAt(const std::string& text, std::size_t at, std::size_t& length) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](std::size_t i) {
        return i < text.size() && (byte(i) & 0xc0) == 0x80;
    };
    unsigned code = 0;
    // Only two- and three-byte forms are decoded, because every layout code point is below
    // U+10000. For example, D8 9C gives (0x18<<6)|0x1c = 0x61c, and E2 80 8F gives
    // (2<<12)|(0<<6)|0x0f = 0x200f.
    if ((byte(at) & 0xe0) == 0xc0 && continuation(at + 1)) {
        code = ((byte(at) & 0x1fu) << 6) | (byte(at + 1) & 0x3fu);
        length = 2;
    } else if ((byte(at) & 0xf0) == 0xe0 && continuation(at + 1) && continuation(at + 2)) {
        code = ((byte(at) & 0x0fu) << 12) | ((byte(at + 1) & 0x3fu) << 6) | (byte(at + 2) & 0x3fu);
        length = 3;
    }
    // A sequence that decodes to another character, or that does not decode, returns 0; length
    // means something only when the result is nonzero.
    return isLayoutCharacter(code) ? code : 0;
}

std::string printableText(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char escaped[16];
        std::size_t length = 0;
        if (byte == '\t') {
            shown += "\\t";
        } else if (byte == '\n') {
            shown += "\\n";
        } else if (byte == '\r') {
            shown += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            // DEL and the C0 controls without a short escape become "\x" and two hex digits, e.g.
            // ESC as "\x1b".
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(byte));
            shown += escaped;
        } else if (byte == 0xc2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // U+0080 to U+009F in UTF-8.
            std::snprintf(escaped, sizeof escaped, "\\u%04x",
                          static_cast<unsigned>(static_cast<unsigned char>(text[++i])));
            shown += escaped;
        } else if (const unsigned code = layoutCharacterAt(text, i, length)) {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
            shown += escaped;
            // Skips the sequence's remaining bytes; the loop's own ++i steps past its first byte.
            i += length - 1;
        } else {
            shown += text[i];
        }
    }
    return shown;
}
