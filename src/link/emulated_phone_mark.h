#pragma once

#include <string>

// Our emulated phone's link library carries a mark of its own (EmulatedPhoneMark in gbp/), so
// that a program can tell it from a phone's library without loading it: it is the demo, and the
// owner must never take what it holds for their phone's.

// Whether the file at the path carries the emulated phone's mark. False for a file that cannot
// be read, or one larger than any link library.
bool isEmulatedPhoneLibrary(const std::string& path);
