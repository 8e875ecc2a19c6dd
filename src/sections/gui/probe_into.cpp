/*
 * Pairs the header choice with the section table entry of the row that shows the given address in
 * the watched ranges.
 */
#include "sections/gui/section_browser.h"
#include "sections/gui/watched_sections.h"
#include "sections/slot_row.h"

ProbeInto probeIntoRow(bool readHeader, SectionAddress at) {
    return {readHeader,
            SectionTable[static_cast<std::size_t>(rowShowing(watchedRanges(), at.group, at.slot))]};
}
