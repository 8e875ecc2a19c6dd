#pragma once

#include <string>

// The 32-bit Wine loader that Debian's wine32 installs; without it no 32-bit program runs.
bool wine32Installed();

// Maps COM1 of the Wine prefix to the device as an owner maps a USB serial adapter, in the way
// that lasts: the registry value Wine's mount manager reads when the prefix's wineserver starts,
// then that wineserver gone, so that the next program sees the mapping.
bool mapCom1(const std::string& prefix, const std::string& device);

// Waits for the prefix's wineserver to end (it does once its last program has), and ends it
// if it does not in time.
void endWineServer(const std::string& prefix);
