#pragma once

#include <cstddef>

// The firmware targets offered for the conversion, in list order: load address, " - ", phone
// model, a blank, firmware version.
inline constexpr std::size_t FirmwareTargetCount = 7;
extern const char* const FirmwareTargets[FirmwareTargetCount];
