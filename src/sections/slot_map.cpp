/*
 * Maps between grid rows and section addresses. Row 0 is the header, rows 1 to bigSlots are the
 * big group's slots from firstBig, and the rows after them are the small group's slots from
 * firstSmall. It also checks that ranges stay within slots 0 to 255 and within the section table.
 */
#include "sections/slot_map.h"

#include "sections/section_table.h"

int rowForAddress(const SlotRanges& ranges, int group, int slot) {
    int row = 0;
    if (group == BigGroup)
        row = slot - ranges.firstBig + 1;
    else if (group == SmallGroup)
        row = slot - ranges.firstSmall + ranges.bigSlots + 1;
    else
        return 0;
    // With the defaults, {18-9} is row 1 and {2-10} is row 22, while slot 8 of group 18 gives row
    // 0 and counts as outside.
    if (row > ranges.bigSlots + ranges.smallSlots || row < 1)
        return 0;
    return row;
}

SectionAddress addressForRow(const SlotRanges& ranges, int row) {
    // This reverses the mapping above: with the defaults, row 22 gives {2-10} and row 21 gives
    // {18-29}.
    if (isSmallSlotRow(ranges, row))
        return {SmallGroup, row - ranges.bigSlots - 1 + ranges.firstSmall};
    return {BigGroup, row + ranges.firstBig - 1};
}

bool isSmallSlotRow(const SlotRanges& ranges, int row) {
    return row > ranges.bigSlots;
}

int gridRowCount(const SlotRanges& ranges) {
    return ranges.smallSlots + ranges.bigSlots + 1;
}

bool slotRangeFits(std::int32_t first, std::int32_t count) {
    return first >= 0 && first <= 255 && count >= 0 &&
           static_cast<std::int64_t>(first) + count - 1 <= 255;
}

bool slotRangesFit(std::int32_t firstBig, std::int32_t bigSlots, std::int32_t firstSmall,
                   std::int32_t smallSlots) {
    return slotRangeFits(firstBig, bigSlots) && slotRangeFits(firstSmall, smallSlots) &&
           static_cast<std::int64_t>(bigSlots) + smallSlots <= MaxSlotRows;
}
