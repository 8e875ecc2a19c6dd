#pragma once

#include "sections/slot_map.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The journal of zav3ctl's history: one line for each section that a command was about to
// change, oldest first, its fields parted by tabs: when (UTC, "2026-12-12T10:03:04Z"), the
// command ("write", "erase", "convert", "restore", "undo"), the section ("18-9"), the size of
// the bytes it held (0 for an empty or missing section), their SHA-256, and the name of the file
// in the history's folder that holds them. Lines that start with "#" are comments.
struct HistoryEntry {
    std::string when;      // as written: "2026-12-12T10:03:04Z"
    std::int64_t time = 0; // the same, in seconds since 1970-01-01 UTC
    std::string command;
    SectionAddress at;
    int size = 0;
    std::string sha256; // 64 lower-case hexadecimal digits
    std::string file;   // a plain file name, as entryFileName makes them
    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

// The journal as read: its entries, oldest first, and its damaged lines as they stand, each with
// why it was left out ("line 3: '18-300' is no section address"). A damaged line is kept in the
// journal when it is written again, so nothing a hand could mend is lost.
struct HistoryJournal {
    std::vector<HistoryEntry> entries;
    std::vector<std::string> damaged;
    std::vector<std::string> problems;
};

HistoryJournal parseJournal(const std::vector<std::string>& lines);

// The journal's lines: a comment that names the fields, the damaged lines, then the entries.
std::vector<std::string> journalLines(const HistoryJournal& journal);

// "2026-12-12T10:03:04Z" for seconds since 1970 in UTC, and back; nothing for a text that is
// not such a time (or a date that does not exist).
std::string utcTimeText(std::int64_t time);
std::optional<std::int64_t> parseUtcTime(const std::string& text);

// The name of an entry's file: "20261212T100304Z-18-9.bin", or with "-N" before ".bin" (N from
// 2) when that name is taken; and whether a name is one of these, so that nothing a damaged
// journal names outside them is ever read or removed.
std::string entryFileName(std::int64_t time, SectionAddress at, int attempt);
bool isEntryFileName(const std::string& name);

// Whether the text names a command whose changes the history keeps.
bool isHistoryCommand(const std::string& command);
