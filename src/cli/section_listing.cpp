/*
 * Renders a probed section in zav3ctl's list. sectionLine makes fixed-width columns for reading,
 * and sectionJson makes one JSON object per line. Both name the kind through kindName, and only a
 * program gets formatWordText's "FW" text.
 */
#include "cli/section_listing.h"

#include "cli/json_text.h"
#include "sections/format_word_text.h"
#include "shell/command_texts.h"

#include <cstdio>

std::string kindName(SectionKind kind) {
    switch (kind) {
    case SectionKind::Empty:
        return "Empty";
    case SectionKind::Program:
        return "Program";
    case SectionKind::Gif:
        return "Gif";
    case SectionKind::Other:
        return "Other";
    }
    // Reached only for a value outside the four enumerators.
    return "Other";
}

std::string sectionLine(SectionAddress at, const SectionEntry& entry) {
    const std::string fw =
        entry.kind == SectionKind::Program ? formatWordText(entry.formatWord) : "-";
    // The four columns go into 64 bytes; snprintf cuts a longer line short instead of writing past
    // it.
    char line[64];
    std::snprintf(line, sizeof line, "%-7s %-7s %6d  %-8s  ",
                  CommandTexts::sectionAddress(at.group, at.slot).c_str(),
                  kindName(entry.kind).c_str(), static_cast<int>(entry.size), fw.c_str());
    std::string text = line + entry.caption;
    // A section without a caption ends at its "FW" column.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string sectionJson(SectionAddress at, const SectionEntry& entry) {
    const bool program = entry.kind == SectionKind::Program;
    // Every text goes through jsonString; numbers are written bare, and null stands for a
    // non-program's formatWord and fw.
    return "{\"group\":" + std::to_string(at.group) + ",\"slot\":" + std::to_string(at.slot) +
           ",\"kind\":" + jsonString(kindName(entry.kind)) +
           ",\"caption\":" + jsonString(entry.caption) + ",\"size\":" + std::to_string(entry.size) +
           ",\"formatWord\":" + (program ? std::to_string(entry.formatWord) : "null") +
           ",\"fw\":" + (program ? jsonString(formatWordText(entry.formatWord)) : "null") + "}";
}
