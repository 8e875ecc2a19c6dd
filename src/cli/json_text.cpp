#include "cli/json_text.h"

#include "cli/printable_text.h"

#include <cstdio>

std::string jsonString(const std::string& text) {
    std::string json = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        char escaped[16];
        std::size_t length = 0;
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
            json += escaped;
        } else if (const unsigned code = layoutCharacterAt(text, i, length)) {
            // The same character to a JSON reader, but nothing a terminal or a JavaScript
            // reader of the raw line would act on.
            std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
            json += escaped;
            i += length - 1;
        } else {
            json += c;
        }
    }
    return json + "\"";
}
