#pragma once

#include "sections/section_table.h"
#include "sections/slot_map.h"

#include <cstdint>

// The section browser's program-wide values: the watched slot ranges, as the settings and the
// options dialog set them, and what the last probe of each shown slot found. Only the window
// reads and writes them; the steps get them as arguments.
extern std::int32_t FirstBig;
extern std::int32_t BigSlots;
extern std::int32_t FirstSmall;
extern std::int32_t SmallSlots;
extern SectionEntries SectionTable;

// The ranges the program-wide values hold now.
SlotRanges watchedRanges();

// Puts every entry back into its initial state.
void resetSectionTable();
