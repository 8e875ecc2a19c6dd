#pragma once

#include "sections/section_table.h"
#include "sections/slot_map.h"

#include <string>

// How zav3ctl shows a watched slot, one line each.

// The kind's name: "Empty", "Program", "Gif" or "Other".
std::string kindName(SectionKind kind);

// A watched slot as a listing shows it.
struct ListedSlot {
    enum class State {
        Probed,    // size and header: the entry says what the slot holds
        SizeOnly,  // only the size was asked: an existing section's kind is unknown
        Failed,    // the probe failed with `error`
        NotProbed, // left out after an earlier probe of its range failed
    };
    SectionAddress at;
    State state = State::Probed;
    SectionEntry entry;
    int error = 0;
};

// "18-9    Program   9216  UFIF 2    Hello UFIF 2.0": address, kind, size, the "FW" text (a
// program's only, "-" for the others), caption with its control characters escaped. A slot not
// probed shows "Unknown" with "-" for its size and why in place of the caption.
std::string sectionLine(const ListedSlot& slot);

// {"group":18,"slot":9,"probed":true,"error":null,"kind":"Program","caption":"Hello UFIF 2.0",
//  "size":9216,"formatWord":536870912,"fw":"UFIF 2"}; formatWord and fw are null for all but
// programs, size is null for a slot not probed.
std::string sectionJson(const ListedSlot& slot);
