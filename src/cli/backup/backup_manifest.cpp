/*
 * Writes and reads the backup manifest: comment lines at the head, one tab-separated line per
 * section (address, size, SHA-256, kind, caption), and a closing "# end:" line that counts the
 * sections. parseManifest skips blank and "#" lines, checks every field and refuses a section
 * named twice. It then requires the closing count to be the last non-blank line and to match the
 * number of entries, so a manifest cut short, or with lines after its end, raises a ManifestError
 * naming the line.
 */
#include "cli/backup/backup_manifest.h"

#include "bridge_protocol/bridge_protocol.h"
#include "cli/number_text.h"
#include "cli/printable_text.h"
#include "cli/tab_fields.h"
#include "cli/commands/section_listing.h"
#include "shell/command_texts.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace {

// manifestLines puts the link line between these two; the parser skips all three as comments.
constexpr const char* Header[] = {"# zav3ctl backup: the sections below, each in its file",
                                  "# section\tsize\tsha256\tkind\tcaption"};

// Only the names of these four kinds are accepted in a manifest's kind field.
bool isKind(const std::string& text) {
    for (const SectionKind kind :
         {SectionKind::Empty, SectionKind::Program, SectionKind::Gif, SectionKind::Other}) {
        if (text == kindName(kind))
            return true;
    }
    return false;
}

std::string closingLine(std::size_t sections) {
    return "# end: " + sectionCount(sections);
}

// The count of a closing line, "# end: 17 sections"; "1 sections" is taken as well, as a hand
// may write it.
std::optional<int> closingCount(const std::string& line) {
    constexpr std::string_view Lead = "# end: ";
    if (line.rfind(Lead, 0) != 0)
        return std::nullopt;
    // In "# end: 17 sections" the blank after "17" is at index 9, the word is "sections", and "17"
    // is parsed within 0 to 999999. "# end: 17" alone has no blank and is refused.
    const std::size_t blank = line.find(' ', Lead.size());
    if (blank == std::string::npos)
        return std::nullopt;
    const std::string word = line.substr(blank + 1);
    if (word != "section" && word != "sections")
        return std::nullopt;
    return decimalIn(line.substr(Lead.size(), blank - Lead.size()), 0, 999999);
}

// The closing count must be the last line: whatever follows it was not written by a backup.
void checkClosingLine(const std::vector<std::string>& lines, std::size_t entries) {
    std::size_t last = lines.size();
    // Trailing blank lines, such as the empty line after a final newline, are passed over before
    // the count line is looked for.
    while (last > 0 && lines[last - 1].empty())
        --last;
    // A manifest made only of blank lines has no count line and is refused as cut short.
    const auto count = last == 0 ? std::nullopt : closingCount(lines[last - 1]);
    if (!count)
        throw ManifestError{"it does not end with the line that counts its sections (it may "
                            "have been cut short)"};
    if (static_cast<std::size_t>(*count) != entries)
        throw ManifestError{"line " + std::to_string(last) + ": '" + lines[last - 1] +
                            "' does not count the " + sectionCount(entries) + " it lists"};
}

} // namespace

std::string sectionCount(std::size_t sections) {
    // Gives "1 section" and "0 sections".
    return std::to_string(sections) + (sections == 1 ? " section" : " sections");
}

std::string backupFileName(SectionAddress at) {
    char name[24];
    // Two-digit padding: group 18, slot 9 gives "18-09.bin". The 24-byte buffer has room for any
    // two ints.
    std::snprintf(name, sizeof name, "%02d-%02d.bin", at.group, at.slot);
    return name;
}

std::vector<std::string> manifestLines(const std::vector<ManifestEntry>& entries,
                                       const std::string& link) {
    // The link text passes through printableText before it goes into a comment line.
    std::vector<std::string> lines{Header[0], "# read through " + printableText(link), Header[1]};
    for (const ManifestEntry& entry : entries)
        lines.push_back(CommandTexts::sectionAddress(entry.at.group, entry.at.slot) + "\t" +
                        std::to_string(entry.size) + "\t" + entry.sha256 + "\t" + entry.kind +
                        "\t" + printableText(entry.caption));
    lines.push_back(closingLine(entries.size()));
    return lines;
}

std::vector<ManifestEntry> parseManifest(const std::vector<std::string>& lines) {
    std::vector<ManifestEntry> entries;
    std::set<std::pair<int, int>> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line.front() == '#')
            continue;
        // i + 1 makes the line numbers in errors start at 1, as in an editor.
        const auto refuse = [i](const std::string& why) {
            return ManifestError{"line " + std::to_string(i + 1) + ": " + why};
        };
        const std::vector<std::string> fields = tabFields(line);
        if (fields.size() != 5)
            throw refuse("it has " + std::to_string(fields.size()) + " fields, not 5");
        ManifestEntry entry;
        const auto at = bytePair(fields[0]);
        if (!at)
            throw refuse("'" + fields[0] + "' is no section address");
        entry.at = {at->first, at->second};
        // A size above the bridge's largest transfer is refused, as no read could have produced
        // it.
        const auto size = decimalIn(fields[1], 0, bridge::MaxTransfer);
        if (!size)
            throw refuse("'" + fields[1] + "' is no section size");
        entry.size = *size;
        if (!isSha256Hex(fields[2]))
            throw refuse("'" + fields[2] + "' is no SHA-256 digest");
        entry.sha256 = fields[2];
        if (!isKind(fields[3]))
            throw refuse("'" + fields[3] + "' is no kind of section");
        entry.kind = fields[3];
        // An older backup may hold a caption raw: it is read as one written now would be.
        entry.caption = printableText(fields[4]);
        // The duplicate test comes after every field is checked, so a line that is also malformed
        // reports its bad field first.
        if (!seen.insert(*at).second)
            throw refuse("section " + fields[0] + " is named twice");
        entries.push_back(entry);
    }
    // The closing line is checked after all entries are read, so its count can be compared with
    // how many there are.
    checkClosingLine(lines, entries.size());
    return entries;
}
