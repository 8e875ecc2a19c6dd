#pragma once

#include "link/phone_session.h"
#include "platform/file_io.h"
#include "sections/slot_map.h"

// A section read whole, at the size the phone reports, inside a GBP mode period the caller
// holds: for a backup, and for a copy that must not be cut at a transfer buffer's size.
struct WholeSection {
    enum class Found {
        Bytes,   // the section, every byte of it
        Missing, // the phone holds no such section
        Failed,  // the size or the read failed, or the read gave less; its box has been shown
    };
    Found found = Found::Failed;
    Bytes bytes;
};

WholeSection readWholeSection(const PhoneSession& session, SectionAddress at);
