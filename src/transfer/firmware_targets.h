#pragma once

#include <cstddef>
#include <string>

// The firmware targets offered for the conversion, in list order: load address, " - ", phone
// model, a blank, firmware version.
inline constexpr std::size_t FirmwareTargetCount = 7;
extern const char* const FirmwareTargets[FirmwareTargetCount];

// The firmware target the manager converts for, as the options dialog shows it: the item chosen
// (-1 for none) and the text shown, which may be one the user typed.
struct FirmwareChoice {
    int index = -1;
    std::string text;
};

// The choice of an item by its index as the settings keep it; an index that names no item is no
// choice, with no text.
FirmwareChoice firmwareItem(int index);
