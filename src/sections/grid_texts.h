#pragma once

#include "sections/slot_map.h"

#include <string>

// The texts of the section grid, shared by its drawing and by what it tells screen readers.

// How far right of its cell's left edge a slot's caption starts.
inline constexpr int CaptionInset = 3;

// The header row's text of a column: "#", "Program & Size", "FW"; empty past the last column.
std::string gridHeaderText(int col);

// A slot row's number within its group ("1.") and its section's address ("{18-9}").
std::string slotNumberText(const SlotRanges& ranges, int row);
std::string slotAddressText(const SlotRanges& ranges, int row);
