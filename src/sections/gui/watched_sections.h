#pragma once

#include "sections/section_probe.h"
#include "sections/section_table.h"
#include "sections/slot_map.h"

#include <cstdint>
#include <optional>

// The grid's watched rows. The section browser's program-wide values: the watched slot ranges, as
// the settings and the options dialog set them, and what the last probe of each shown slot found.
// Only the window reads and writes them; the steps get them as arguments.
extern std::int32_t FirstBig;
extern std::int32_t BigSlots;
extern std::int32_t FirstSmall;
extern std::int32_t SmallSlots;
extern SectionEntries SectionTable;

// The ranges the program-wide values hold now.
SlotRanges watchedRanges();

// Puts every entry back into its initial state.
void resetSectionTable();

// The section a grid row shows; nothing for the header row or a row past the watched ranges.
std::optional<SectionAddress> sectionOfRow(int row);

// The entry of the row that shows the section.
SectionEntry& entryOfSection(SectionAddress at);

// A probe of the section into the entry of the row that shows it.
ProbeInto probeIntoRow(bool readHeader, SectionAddress at);
