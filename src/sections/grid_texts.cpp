/*
 * Turns a column or a slot row into the grid's header, number and address texts. The slot map
 * tells the two groups apart and finds each row's address.
 */
#include "sections/grid_texts.h"

#include "sections/slot_map.h"

#include <iterator>

namespace {

constexpr const char* HeaderTexts[] = {"#", "Program & Size", "FW"};

} // namespace

std::string gridHeaderText(int col) {
    if (col < 0 || col >= static_cast<int>(std::size(HeaderTexts)))
        return {};
    return HeaderTexts[col];
}

std::string slotNumberText(const SlotRanges& ranges, int row) {
    // Both groups count their slots from 1.
    const int number = isSmallSlotRow(ranges, row) ? row - ranges.bigSlots : row;
    // With 21 big slots, row 22 is the first small slot and gives "1.", while row 5 gives "5.".
    return std::to_string(number) + ".";
}

std::string slotAddressText(const SlotRanges& ranges, int row) {
    const SectionAddress address = addressForRow(ranges, row);
    return "{" + std::to_string(address.group) + "-" + std::to_string(address.slot) + "}";
}
