#pragma once

#include "sections/slot_map.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The journal of zav3ctl's history: one line for each section that a command was about to
// change, oldest first, its fields parted by tabs: when (UTC, "2026-12-12T10:03:04Z"), the
// command ("write", "erase", "convert", "restore", "undo"), the step (the command's number: every
// section one command changed shares it), the step an undo put back (0 for none), the section
// ("18-9"), the size of the bytes it held (0 for an empty or missing section), their SHA-256, the
// name of the file in the history's folder that holds them, what the command left in the section
// ("erased", "SIZE:SHA256", or "?" while the command runs or when it could not tell), and the
// link it went through ("LIBRARY on COMn"). Lines that start with "#" are comments. A journal of
// an earlier zav3ctl, with the first six fields only, is read as well: each command's lines are
// one step, and what it left and its link are not known.

// What a section held, as the journal tells it: not known, empty (erased or missing), or bytes of
// a size and SHA-256.
struct SectionState {
    enum class Known { Unknown, Empty, Bytes };
    Known known = Known::Unknown;
    int size = 0;
    std::string sha256;
    friend bool operator==(const SectionState&, const SectionState&) = default;
};

// The state of these bytes (Empty for none).
SectionState stateOf(const std::vector<std::uint8_t>& bytes);

// "erased", "1234:SHA256" or "?"; and back, nothing for a text that is none of them.
std::string sectionStateText(const SectionState& state);
std::optional<SectionState> parseSectionState(const std::string& text);

// "1234 bytes (SHA-256 0123abcd...)", "nothing (erased or missing)" or "what is not known": for
// a sentence.
std::string sectionStateWords(const SectionState& state);

struct HistoryEntry {
    std::string when;      // as written: "2026-12-12T10:03:04Z"
    std::int64_t time = 0; // the same, in seconds since 1970-01-01 UTC
    std::string command;
    std::int64_t step = 0;   // 0 for a line of an earlier zav3ctl
    std::int64_t undoes = 0; // for an undo, the step it put back
    SectionAddress at;
    int size = 0;
    std::string sha256;     // 64 lower-case hexadecimal digits
    std::string file;       // a plain file name, as entryFileName makes them
    SectionState after;     // what the command left in the section
    std::string link = "?"; // "LIBRARY on COMn", "?" when not known
    friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

// What the entry kept: the section's state before the command.
SectionState stateBefore(const HistoryEntry& entry);

// The journal as read: its entries, oldest first, and its damaged lines as they stand, each with
// why it was left out ("line 3: '18-300' is no section address"). A damaged line is kept in the
// journal when it is written again, so nothing a hand could mend is lost.
struct HistoryJournal {
    std::vector<HistoryEntry> entries;
    std::vector<std::string> damaged;
    std::vector<std::string> problems;
};

HistoryJournal parseJournal(const std::vector<std::string>& lines);

// The entry a line holds; nothing, and in `problem` why, for a line that holds none. A line
// whose fields are parted by runs of spaces instead of tabs (an editor's doing) is read when
// `spacesTaken`, as the journal's repair reads it.
std::optional<HistoryEntry> parseJournalLine(const std::string& line, std::string& problem,
                                             bool spacesTaken = false);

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

// The time and section an entry file's name tells, for a journal rebuilt from its files.
struct EntryFileStamp {
    std::int64_t time = 0;
    SectionAddress at;
};
std::optional<EntryFileStamp> entryFileStamp(const std::string& name);

// Whether the text names a command whose changes the history keeps ("recovered" is the command
// of a line the repair rebuilt from its file alone).
bool isHistoryCommand(const std::string& command);
inline constexpr const char* RecoveredCommand = "recovered";
