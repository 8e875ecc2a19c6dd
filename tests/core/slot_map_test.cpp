/*
 * Checks the mapping between SlotRanges and grid rows. Rows from 1 hold the big range's slots in
 * group 18, then the small range's slots in group 2, and any other address maps to row 0.
 * addressForRow inverts rowForAddress, and slotRangesFit is checked as the limit on range values.
 */
#include "sections/section_table.h"
#include "sections/slot_map.h"

#include <gtest/gtest.h>

namespace {

class SlotMap : public ::testing::Test {
protected:
    // Slots 9 to 29 of group 18 give rows 1 to 21 and slots 10 to 14 of group 2 give rows 22 to
    // 26; gridRowCount returns 27, one more than the slot rows.
    SlotRanges ranges{9, 21, 10, 5};
};

TEST_F(SlotMap, RowsOfAddresses) {
    struct Case {
        int group, slot, row;
    };
    const Case cases[] = {
        {18, 9, 1},  {18, 29, 21}, {2, 10, 22}, {2, 14, 26}, {2, 15, 0},
        {18, 8, 0},  {18, 35, 0},  {2, 200, 0},  {17, 19, 0}, {3, 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowForAddress(ranges, c.group, c.slot), c.row) << c.group << "-" << c.slot;
}

TEST_F(SlotMap, AddressesOfRows) {
    EXPECT_EQ(addressForRow(ranges, 1), (SectionAddress{18, 9}));
    EXPECT_EQ(addressForRow(ranges, 21), (SectionAddress{18, 29}));
    EXPECT_EQ(addressForRow(ranges, 22), (SectionAddress{2, 10}));
    EXPECT_EQ(addressForRow(ranges, 26), (SectionAddress{2, 14}));
    for (int row = 1; row <= ranges.bigSlots + ranges.smallSlots; ++row) {
        const SectionAddress a = addressForRow(ranges, row);
        EXPECT_EQ(rowForAddress(ranges, a.group, a.slot), row);
    }
    EXPECT_EQ(gridRowCount(ranges), 27);
}

TEST_F(SlotMap, SmallRangeFollowsTheBigOneWhateverTheirSlots) {
    ranges = {5, 3, 0, 2};
    EXPECT_EQ(rowForAddress(ranges, 2, 0), 4);
    EXPECT_EQ(rowForAddress(ranges, 2, 1), 5);
    EXPECT_EQ(rowForAddress(ranges, 2, 2), 0);
    EXPECT_EQ(addressForRow(ranges, 3), (SectionAddress{18, 7}));
    EXPECT_EQ(gridRowCount(ranges), 6);
}

TEST(SlotRanges, LimitsOfTheTableAndTheLink) {
    // A last slot must stay within 255: 250 with 6 slots passes, with 7 it fails. 99 rows in one
    // range pass, while 50 plus 50 do not.
    EXPECT_TRUE(slotRangesFit(9, 21, 10, 5));
    EXPECT_TRUE(slotRangesFit(0, 99, 0, 0));
    EXPECT_FALSE(slotRangesFit(0, 50, 0, 50));
    EXPECT_FALSE(slotRangesFit(250, 7, 10, 5));
    EXPECT_TRUE(slotRangesFit(250, 6, 10, 5));
    EXPECT_FALSE(slotRangesFit(9, -1, 10, 5));
    EXPECT_FALSE(slotRangesFit(-1, 3, 10, 5));
    EXPECT_FALSE(slotRangesFit(9, 21, 256, 1));
    EXPECT_FALSE(slotRangesFit(9, 2147483647, 10, 5));
}

} // namespace
