#pragma once

#include "link/pe_image.h"
#include "link/wine_com_ports.h"

#include <string>

// Where Wine lives on this machine, and where it keeps a user's Windows side.

// Debian keeps the loader of each width in one folder, off the PATH: `wine` (package
// wine32:i386) runs 32-bit programs, `wine64` (package wine64) 64-bit ones.
inline constexpr const char* WineLoaderFolder = "/usr/lib/wine";

// The loader in the folder that runs programs of the library's width.
std::string wineLoaderIn(const std::string& loaderFolder, DllMachine machine);

// Whether the file is a program this user may run.
bool isRunnable(const std::string& path);
