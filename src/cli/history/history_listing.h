#pragma once

#include "cli/history/history_journal.h"

#include <cstddef>
#include <string>

// How zav3ctl history shows an entry, one line each, numbered from the newest (1) as undo takes
// them.

// "  1  2026-12-12T10:03:04Z  write    18-9       9216": number, when, command, section, size
// (0 for a section that was empty).
std::string historyLine(std::size_t number, const HistoryEntry& entry);

// {"number":1,"when":"2026-12-12T10:03:04Z","command":"write","group":18,"slot":9,"size":9216,
//  "sha256":"...","file":"/home/u/.local/state/zav3manager/history/20261212T100304Z-18-9.bin"}
std::string historyJson(std::size_t number, const HistoryEntry& entry, const std::string& path);
