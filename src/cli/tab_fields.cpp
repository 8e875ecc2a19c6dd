/*
 * Splits the tab-separated records of zav3ctl's text files into fields, and checks the digest
 * format those files use.
 */
#include "cli/tab_fields.h"

#include <algorithm>

std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', from);
        // With no tab left, npos minus from still reaches past the end, so substr takes the rest:
        // "a\t" gives "a" and an empty field.
        fields.push_back(line.substr(from, tab - from));
        if (tab == std::string::npos)
            return fields;
        from = tab + 1;
    }
}

bool isSha256Hex(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}
