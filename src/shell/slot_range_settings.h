#pragma once

#include "platform/ini_file.h"
#include "sections/slot_map.h"

// The slot ranges, the port and the firmware target as the manager's settings file keeps them, for
// the manager and for zav3ctl alike.

// The four range keys of section "Manager", with their defaults. Ranges that the section table
// or the link cannot serve (a slot above 255, a negative count, more than 99 rows together)
// give the defaults instead.
SlotRanges readSlotRanges(const IniFile& file);

// "COM-Port", the index of the selected port item (0 for COM1), or its default 0.
int readComPortIndex(const IniFile& file);

// "UFIFFW", the index of the selected firmware target item, or its default 0.
int readFirmwareTargetIndex(const IniFile& file);
