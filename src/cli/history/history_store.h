#pragma once

#include "cli/history/history_bounds.h"
#include "cli/history/history_journal.h"
#include "platform/file_io.h"
#include "platform/lock_file.h"
#include "sections/slot_map.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// zav3ctl's history in its folder: the journal ("journal"), one file for each entry holding the
// bytes a section held, and the lock ("lock") that one zav3ctl at a time holds while it changes
// them (two phones on two ports may be changed at once).

// What a section held before a command changed it (nothing for an empty or missing one).
struct OldSection {
    SectionAddress at;
    Bytes bytes;
};

// Why the history cannot be read or written: a sentence that names the file and the reason.
struct HistoryError {
    std::string text;
};

// The journal as it stands; an empty one when there is none yet. Raises HistoryError when it
// cannot be read, or is not a file that zav3ctl writes (not a regular file, or more than 16 MiB).
HistoryJournal readHistoryJournal(const std::string& folder);

// The journal's full path.
std::string historyJournalPath(const std::string& folder);

// The full path of an entry's file.
std::string historyEntryPath(const std::string& folder, const HistoryEntry& entry);

// An entry's bytes, read back and checked against its size and SHA-256. Raises HistoryError
// when its file is missing, is not a regular file, or holds other bytes.
Bytes readHistoryEntry(const std::string& folder, const HistoryEntry& entry);

// The history while this program changes it: its folder made (the user's alone), its lock held
// (waiting a few seconds for another zav3ctl that holds it) and its journal read.
class HistoryUpdate {
public:
    // Raises HistoryError when the folder cannot be made, the lock cannot be taken, or the
    // journal cannot be read.
    explicit HistoryUpdate(std::string folder);
    ~HistoryUpdate();
    HistoryUpdate(const HistoryUpdate&) = delete;
    HistoryUpdate& operator=(const HistoryUpdate&) = delete;

    const HistoryJournal& journal() const { return journal_; }

    // Keeps the sections as new entries dated `now`: each entry's file written whole, then the
    // journal whole with a line for each; only then do the entries past the bounds go (never
    // these), with their files. Raises HistoryError, with nothing of these entries left, when a
    // file cannot be written.
    std::vector<HistoryEntry> keep(const std::string& command,
                                   const std::vector<OldSection>& sections,
                                   const HistoryBounds& bounds, std::int64_t now);

    // Removes every entry, the damaged lines and every entry file; how many lines went.
    std::size_t clear();

private:
    void writeJournal(const HistoryJournal& journal) const;
    std::string freeEntryName(std::int64_t now, SectionAddress at,
                              const std::set<std::string>& taken) const;
    void removeUnlisted() const;

    std::string folder_;
    std::unique_ptr<LockFile> lock_;
    HistoryJournal journal_;
};

// The time now, in seconds since 1970-01-01 UTC.
std::int64_t secondsNow();
