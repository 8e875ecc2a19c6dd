/*
 * Maps a section address to the grid row that shows it, accepting only rows that are real slot
 * rows and that map back to the same address.
 */
#include "sections/slot_row.h"

#include "sections/section_table.h"
#include "sections/slot_map.h"

bool isSlotRow(const SlotRanges& ranges, int row) {
    return row >= 1 && row < gridRowCount(ranges) && row < SectionTableSize;
}

int rowShowing(const SlotRanges& ranges, int group, int slot) {
    const int row = rowForAddress(ranges, group, slot);
    // The round trip turns away rows that out-of-range slots would reach.
    const bool shown =
        isSlotRow(ranges, row) && addressForRow(ranges, row) == SectionAddress{group, slot};
    return shown ? row : 0;
}
