#pragma once

#include "cli/history/history_journal.h"

#include <cstddef>
#include <string>

// How zav3ctl history shows the history: one step a command, numbered from the newest (1) as
// undo takes them, each section of a step on a line of its own.

// How one section of a step is shown.
struct ListedSection {
    std::size_t number = 0; // the step's number
    bool first = true;      // the step's first section: its line names the step
    bool undone = false;    // a later undo put the whole step back
    bool missing = false;   // the file that holds what the section held is gone
};

// "  1  2026-12-12T10:03:04Z  write    18-9       9216": number, when, command, section, size
// (0 for a section that was empty); a step's further sections only under the section column.
// A step put back whole ends with "  (undone)", a section whose file is gone with
// "  (its file is missing: cannot be put back)".
std::string historyLine(const ListedSection& listed, const HistoryEntry& entry);

// {"number":1,"when":"2026-12-12T10:03:04Z","command":"write","group":18,"slot":9,"size":9216,
//  "sha256":"...","file":"/home/u/.local/state/zav3manager/history/20261212T100304Z-18-9.bin",
//  "after":"9216:...","link":"... on COM1","undone":false,"missing":false}, one object a section,
// "number" the step's.
std::string historyJson(const ListedSection& listed, const HistoryEntry& entry,
                        const std::string& path);
