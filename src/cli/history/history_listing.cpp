/*
 * Shows one section of a listed step, as a line of the table and as a JSON object, built from the
 * journal entry and the flags of ListedSection.
 */
#include "cli/history/history_listing.h"

#include "cli/json_text.h"
#include "shell/command_texts.h"

#include <cstdio>

std::string historyLine(const ListedSection& listed, const HistoryEntry& entry) {
    char line[160];
    const std::string at = CommandTexts::sectionAddress(entry.at);
    // The first line's head is 3+2+20+2+8+1 = 36 characters for a 20-character time. The 35 padded
    // spaces plus one match that width, so a step's further sections sit under the section column.
    if (listed.first)
        std::snprintf(line, sizeof line, "%3zu  %s  %-8s %-7s %6d", listed.number,
                      entry.when.c_str(), entry.command.c_str(), at.c_str(), entry.size);
    else
        std::snprintf(line, sizeof line, "%35s %-7s %6d", "", at.c_str(), entry.size);
    std::string text = line;
    if (listed.first && listed.undone)
        text += "  (undone)";
    if (listed.missing)
        text += "  (its file is missing: cannot be put back)";
    return text;
}

// "file" carries the path given, not entry.file, and "number" is the step's, repeated on each of
// its sections.
std::string historyJson(const ListedSection& listed, const HistoryEntry& entry,
                        const std::string& path) {
    return "{\"number\":" + std::to_string(listed.number) + ",\"when\":" + jsonString(entry.when) +
           ",\"command\":" + jsonString(entry.command) +
           ",\"group\":" + std::to_string(entry.at.group) +
           ",\"slot\":" + std::to_string(entry.at.slot) +
           ",\"size\":" + std::to_string(entry.size) + ",\"sha256\":" + jsonString(entry.sha256) +
           ",\"file\":" + jsonString(path) +
           ",\"after\":" + jsonString(sectionStateText(entry.after)) +
           ",\"link\":" + jsonString(entry.link) +
           ",\"undone\":" + (listed.undone ? "true" : "false") +
           ",\"missing\":" + (listed.missing ? "true" : "false") + "}";
}
