#pragma once

#include <string>

// The Wine that runs a Windows program of the given width, as a command: empty when no Wine is
// on the PATH. A 64-bit program gets Wine's 64-bit loader where there is one: Debian's `wine`
// runs a 64-bit program through a 32-bit helper when wine32 is installed, and the process
// started would then not be the program itself.
std::string wineLoaderFor(bool program64);

// Debian keeps the 64-bit loader here, off the PATH.
inline constexpr const char* DebianWine64Loader = "/usr/lib/wine/wine64";
