/*
 * Maps a grid row to the section it shows in the watched ranges, or to nothing when it is not a
 * slot row.
 */
#include "sections/gui/section_browser.h"
#include "sections/gui/watched_sections.h"

#include "sections/slot_row.h"

std::optional<SectionAddress> sectionOfRow(int row) {
    if (!isSlotRow(watchedRanges(), row))
        return std::nullopt;
    return addressForRow(watchedRanges(), row);
}
