#pragma once

#include "sections/section_table.h"
#include "sections/slot_map.h"

#include <string>

// How zav3ctl shows a probed section, one line each.

// The kind's name: "Empty", "Program", "Gif" or "Other".
std::string kindName(SectionKind kind);

// "18-9    Program   9216  UFIF 2    Hello UFIF 2.0": address, kind, size, the "FW" text (a
// program's only, "-" for the others), caption.
std::string sectionLine(SectionAddress at, const SectionEntry& entry);

// {"group":18,"slot":9,"kind":"Program","caption":"Hello UFIF 2.0","size":9216,
//  "formatWord":536870912,"fw":"UFIF 2"}; formatWord and fw are null for all but programs.
std::string sectionJson(SectionAddress at, const SectionEntry& entry);
