// The settings file's lines, as the manager reads and rewrites them one key at a time.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "platform/file_io.h"
#include "platform/ini_text.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// What the file format ignores around names and values.
bool isTrimmed(const std::string& s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return s.empty() || (!blank(s.front()) && !blank(s.back()));
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The names and the value can be written so that they read back: nothing the reader strips
// (blanks, or quotes around the value), a key without "=" that does not start a comment, and a
// line that does not look like a section header.
bool readsBack(const std::string& section, const std::string& key, const std::string& value) {
    const std::string entry = key + "=" + value;
    const bool looksLikeSection = entry.front() == '[' && entry.back() == ']';
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    if (quoted)
        return false;
    return isTrimmed(section) && isTrimmed(key) && isTrimmed(value) &&
           key.find('=') == std::string::npos && (key.empty() || key.front() != ';') &&
           !looksLikeSection;
}

// Every line but the key's own is kept, in order: the key's line replaced, or one line inserted,
// or a new section at the end.
void checkOtherLinesKept(const std::vector<std::string>& before,
                         const std::vector<std::string>& after, const std::string& section,
                         const std::string& entry) {
    if (after.size() == before.size()) {
        std::size_t changed = 0;
        for (std::size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i]) {
                FUZZ_CHECK(after[i] == entry);
                ++changed;
            }
        FUZZ_CHECK(changed <= 1);
    } else if (after.size() == before.size() + 1) {
        const auto mismatch = std::mismatch(before.begin(), before.end(), after.begin());
        FUZZ_CHECK(*mismatch.second == entry);
        FUZZ_CHECK(std::equal(mismatch.first, before.end(), mismatch.second + 1));
    } else {
        FUZZ_CHECK(after.size() == before.size() + 2);
        FUZZ_CHECK(std::equal(before.begin(), before.end(), after.begin()));
        FUZZ_CHECK(after[before.size()] == "[" + section + "]");
        FUZZ_CHECK(after[before.size() + 1] == entry);
    }
}

} // namespace

// Input lines: the section, key and value to write, a section and key to look up besides, then
// the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines = splitTextLines(fuzzText(data, size));
    lines.resize(std::max<std::size_t>(lines.size(), 5));
    const std::string section = lines[0];
    const std::string key = lines[1];
    const std::string value = lines[2];
    const std::string otherSection = lines[3];
    const std::string otherKey = lines[4];
    const std::vector<std::string> before(lines.begin() + 5, lines.end());
    const auto otherValue = iniValue(before, otherSection, otherKey);

    std::vector<std::string> after = before;
    setIniValue(after, section, key, value);
    checkOtherLinesKept(before, after, section, key + "=" + value);
    if (!readsBack(section, key, value))
        return 0;

    FUZZ_CHECK(iniValue(after, section, key) == value);
    // Writing the same again changes nothing.
    std::vector<std::string> again = after;
    setIniValue(again, section, key, value);
    FUZZ_CHECK(again == after);
    // Any other key reads as it did.
    if (!sameIgnoringCase(otherSection, section) || !sameIgnoringCase(otherKey, key))
        FUZZ_CHECK(iniValue(after, otherSection, otherKey) == otherValue);
    return 0;
}
