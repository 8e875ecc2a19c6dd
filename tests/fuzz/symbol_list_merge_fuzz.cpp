// Symbol list files the user merges into a PRG3 library text.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "mod/symbol_list_merge.h"
#include "platform/file_io.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::size_t headerLength(const std::vector<std::string>& lines) {
    std::size_t n = 0;
    while (n < lines.size() && !lines[n].empty() && lines[n][0] == '#')
        ++n;
    return n;
}

// The address is the text before the first blank. The name lies in the line right after the
// first blank (at its start when there is none) and is never longer than the line less the
// position of the first " #" and two more characters.
void checkNameRule(const std::string& line) {
    const std::size_t blank = line.find(' ');
    FUZZ_CHECK(symbolAddress(line) ==
               (blank == std::string::npos ? std::string() : line.substr(0, blank)));

    const std::string name = symbolName(line);
    const std::size_t from = blank == std::string::npos ? 0 : blank + 1;
    FUZZ_CHECK(from + name.size() <= line.size());
    FUZZ_CHECK(line.compare(from, name.size(), name) == 0);
    const std::size_t comment = line.find(" #");
    const std::int64_t commentPosition =
        comment == std::string::npos ? 0 : static_cast<std::int64_t>(comment) + 1;
    FUZZ_CHECK(
        static_cast<std::int64_t>(name.size()) <=
        std::max<std::int64_t>(0, static_cast<std::int64_t>(line.size()) - commentPosition - 2));
}

} // namespace

// Input: the reference list, a zero byte, the source list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzText(data, size);
    const std::size_t split = std::min(text.find('\0'), text.size());
    const auto reference = splitTextLines(text.substr(0, split));
    const auto source = splitTextLines(text.substr(std::min(split + 1, text.size())));
    for (const auto& line : reference)
        checkNameRule(line);
    std::vector<std::string> sourceNames;
    for (const auto& line : source) {
        checkNameRule(line);
        sourceNames.push_back(symbolName(line));
    }

    const auto merged = mergeSymbolLists(reference, source);

    // The source's header first, unchanged.
    const std::size_t header = headerLength(source);
    FUZZ_CHECK(merged.size() >= header);
    FUZZ_CHECK(std::equal(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(header),
                          merged.begin()));

    // Then, in reference order, each named reference entry that a source line names, with the
    // address of the first such source line; nothing else.
    std::size_t out = header;
    for (std::size_t r = headerLength(reference); r < reference.size(); ++r) {
        const std::string name = symbolName(reference[r]);
        if (name.empty())
            continue;
        const auto found = std::find(sourceNames.begin(), sourceNames.end(), name);
        if (found == sourceNames.end())
            continue;
        const auto& line = source[static_cast<std::size_t>(found - sourceNames.begin())];
        FUZZ_CHECK(out < merged.size());
        FUZZ_CHECK(merged[out] == symbolAddress(line) + " " + name);
        ++out;
    }
    FUZZ_CHECK(out == merged.size());
    return 0;
}
