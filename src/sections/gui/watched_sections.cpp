#include "sections/gui/watched_sections.h"

std::int32_t FirstBig = DefaultFirstBig;
std::int32_t BigSlots = DefaultBigSlots;
std::int32_t FirstSmall = DefaultFirstSmall;
std::int32_t SmallSlots = DefaultSmallSlots;
SectionEntries SectionTable;

SlotRanges watchedRanges() {
    return {FirstBig, BigSlots, FirstSmall, SmallSlots};
}

void resetSectionTable() {
    SectionTable.fill(SectionEntry{});
}
