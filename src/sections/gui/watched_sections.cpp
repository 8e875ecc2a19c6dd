/*
 * Holds the watched ranges and the section table as program-wide values. Through the slot map, it
 * turns between grid rows, section addresses and table entries.
 */
#include "sections/gui/watched_sections.h"

#include "sections/slot_row.h"

#include <cstddef>

// The ranges start at the defaults until something assigns these values.
std::int32_t FirstBig = DefaultFirstBig;
std::int32_t BigSlots = DefaultBigSlots;
std::int32_t FirstSmall = DefaultFirstSmall;
std::int32_t SmallSlots = DefaultSmallSlots;
SectionEntries SectionTable;

SlotRanges watchedRanges() {
    return {FirstBig, BigSlots, FirstSmall, SmallSlots};
}

void resetSectionTable() {
    // Every one of the 100 entries becomes Empty, with no caption, format word 0 and size 0.
    SectionTable.fill(SectionEntry{});
}

std::optional<SectionAddress> sectionOfRow(int row) {
    if (!isSlotRow(watchedRanges(), row))
        return std::nullopt;
    return addressForRow(watchedRanges(), row);
}

SectionEntry& entryOfSection(SectionAddress at) {
    return SectionTable[static_cast<std::size_t>(rowShowing(watchedRanges(), at.group, at.slot))];
}

ProbeInto probeIntoRow(bool readHeader, SectionAddress at) {
    return {readHeader, entryOfSection(at)};
}
