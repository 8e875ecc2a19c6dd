#pragma once

#include <optional>
#include <string>
#include <utility>

// Numbers as zav3ctl reads them from its command line and from a backup's manifest: plain
// decimal digits only.

// A whole decimal number from lo to hi; nothing for any other text.
std::optional<int> decimalIn(const std::string& text, int lo, int hi);

// Two such numbers from 0 to 255 parted by a dash, as in a section address ("18-9") or a slot
// range ("9-29").
std::optional<std::pair<int, int>> bytePair(const std::string& text);
