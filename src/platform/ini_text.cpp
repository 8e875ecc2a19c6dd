#include "platform/ini_text.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace {

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// "[Name]" gives Name; any other line gives nothing.
std::optional<std::string> sectionName(const std::string& line) {
    const std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return std::nullopt;
    return trim(t.substr(1, t.size() - 2));
}

// "Key=Value" gives Key; comments and other lines give nothing.
std::optional<std::string> keyName(const std::string& line) {
    const std::string t = trim(line);
    if (t.empty() || t.front() == ';')
        return std::nullopt;
    const auto eq = t.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    return trim(t.substr(0, eq));
}

// A value written in quotes ("C:\My Files" or 'x') is read without them, as the profile
// functions read it.
std::string unquoted(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

// Only the first section of the name counts, as with the profile functions: a later one of the
// same name is never read (and never written).
std::optional<std::string> iniValue(const std::vector<std::string>& lines,
                                    const std::string& section, const std::string& key) {
    bool inSection = false;
    bool sectionSeen = false;
    for (const auto& line : lines) {
        if (const auto name = sectionName(line)) {
            if (sectionSeen)
                return std::nullopt;
            inSection = sameName(*name, section);
            sectionSeen = inSection;
        } else if (inSection) {
            const auto k = keyName(line);
            if (k && sameName(*k, key))
                return unquoted(trim(line.substr(line.find('=') + 1)));
        }
    }
    return std::nullopt;
}

void setIniValue(std::vector<std::string>& lines, const std::string& section,
                 const std::string& key, const std::string& value) {
    const std::string entry = key + "=" + value;
    bool inSection = false;
    std::optional<std::size_t> sectionEnd;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines[i])) {
            if (inSection)
                break;
            inSection = sameName(*name, section);
            if (inSection)
                sectionEnd = i + 1;
        } else if (inSection) {
            const auto k = keyName(lines[i]);
            if (k && sameName(*k, key)) {
                lines[i] = entry;
                return;
            }
            if (!trim(lines[i]).empty())
                sectionEnd = i + 1;
        }
    }
    if (sectionEnd) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), entry);
    } else {
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    }
}
