#pragma once

#include "link/gbp_mode_period.h"
#include "platform/file_io.h"
#include "sections/slot_map.h"

// A section read whole, at the size the phone reports: for a backup, and for a copy that must
// not be cut at a transfer buffer's size.
struct WholeSection {
    enum class Found {
        Bytes,   // the section, every byte of it
        Missing, // the phone holds no such section
        Failed,  // the size or the read failed, or the read gave less; its box has been shown
    };
    Found found = Found::Failed;
    Bytes bytes;
};

// Reads inside the period of GBP mode the caller holds, which it neither enters nor ends: the
// caller may read several sections in one period, or ask more of the phone before ending it.
WholeSection readWholeSectionDuring(const GbpModePeriod& period, SectionAddress at);
