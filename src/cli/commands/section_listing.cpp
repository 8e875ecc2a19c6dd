/*
 * Turns a ListedSlot into either a fixed-width listing line or a JSON object. Both outputs use the
 * same helpers, which decide from the slot's state which fields are known. The kind and caption
 * are known once the header was read, the size once the size was asked for, and the format word
 * only for a probed program. A Failed or NotProbed slot shows the reason instead of the caption in
 * the line, and an error or null fields in the JSON.
 */
#include "cli/commands/section_listing.h"

#include "cli/json_text.h"
#include "cli/printable_text.h"
#include "sections/format_word_text.h"
#include "shell/command_texts.h"

#include <cstdio>

namespace {

using State = ListedSlot::State;

// The format word comes from the header, so it exists only when the probe read the header and
// found a program; every other slot shows "-" or null.
bool isProgram(const ListedSlot& slot) {
    return slot.state == State::Probed && slot.entry.kind == SectionKind::Program;
}

bool sizeKnown(const ListedSlot& slot) {
    return slot.state == State::Probed || slot.state == State::SizeOnly;
}

// Only the size was asked: what an existing section holds is not known.
bool kindUnknown(const ListedSlot& slot) {
    // A SizeOnly slot whose size reports no section is still known to be Empty. So only a
    // non-empty SizeOnly slot, or one whose size was never learned, counts as unknown.
    return !sizeKnown(slot) ||
           (slot.state == State::SizeOnly && slot.entry.kind != SectionKind::Empty);
}

std::string shownKind(const ListedSlot& slot) {
    if (slot.state == State::Failed)
        return "Failed";
    return kindUnknown(slot) ? "Unknown" : kindName(slot.entry.kind);
}

std::string shownCaption(const ListedSlot& slot) {
    switch (slot.state) {
    case State::Failed:
        return "(the probe failed: " + std::to_string(slot.error) + ")";
    case State::NotProbed:
        return "(not probed after a failure in its range)";
    case State::SizeOnly:
    case State::Probed:
        break;
    }
    // An unknown kind gets an empty caption, since only the header carries one.
    return kindUnknown(slot) ? "" : slot.entry.caption;
}

} // namespace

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
    return "Other";
}

std::string sectionLine(const ListedSlot& slot) {
    const std::string fw = isProgram(slot) ? formatWordText(slot.entry.formatWord) : "-";
    const std::string size = sizeKnown(slot) ? std::to_string(slot.entry.size) : "-";
    char line[96];
    // Columns: the address left-aligned in 7, the kind left-aligned in 7, the size right-aligned
    // in 6 and the FW text left-aligned in 8; snprintf cuts anything longer than 95 characters.
    std::snprintf(line, sizeof line, "%-7s %-7s %6s  %-8s  ",
                  CommandTexts::sectionAddress(slot.at.group, slot.at.slot).c_str(),
                  shownKind(slot).c_str(), size.c_str(), fw.c_str());
    std::string text = line + printableText(shownCaption(slot));
    // A section without a caption ends at its "FW" column.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string sectionJson(const ListedSlot& slot) {
    const bool program = isProgram(slot);
    const bool probed = sizeKnown(slot);
    return "{\"group\":" + std::to_string(slot.at.group) +
           ",\"slot\":" + std::to_string(slot.at.slot) +
           ",\"probed\":" + (probed ? "true" : "false") +
           ",\"error\":" + (slot.state == State::Failed ? std::to_string(slot.error) : "null") +
           ",\"kind\":" + jsonString(shownKind(slot)) +
           ",\"caption\":" + jsonString(probed ? shownCaption(slot) : "") +
           ",\"size\":" + (probed ? std::to_string(slot.entry.size) : "null") +
           ",\"formatWord\":" + (program ? std::to_string(slot.entry.formatWord) : "null") +
           ",\"fw\":" + (program ? jsonString(formatWordText(slot.entry.formatWord)) : "null") +
           "}";
}
