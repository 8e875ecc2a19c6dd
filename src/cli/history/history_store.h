#pragma once

#include "cli/history/history_bounds.h"
#include "cli/history/history_journal.h"
#include "cli/history/history_steps.h"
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

// What a command left in a section it changed.
struct LeftSection {
    SectionAddress at;
    SectionState state;
};

// A command's step as kept: its id, what the entries name, and the link they went through.
struct NewStep {
    std::string command;
    std::int64_t undoes = 0; // for an undo, the step it puts back
    std::string link;        // "LIBRARY on COMn"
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
    // With `readJournal` false, a journal that cannot be read is left for repair() to set aside.
    explicit HistoryUpdate(std::string folder, bool readJournal = true);
    ~HistoryUpdate();
    HistoryUpdate(const HistoryUpdate&) = delete;
    HistoryUpdate& operator=(const HistoryUpdate&) = delete;

    const HistoryJournal& journal() const { return journal_; }

    // Keeps the sections as one new step dated `now`: each entry's file written whole, then the
    // journal whole with a line for each, what the command will leave not yet known. Nothing
    // else goes: the bounds wait until the command has succeeded. Raises HistoryError, with
    // nothing of this step left, when a file cannot be written. Returns the step's id.
    std::int64_t keep(const NewStep& step, const std::vector<OldSection>& sections,
                      std::int64_t now);

    // Writes what the command left in each of its step's sections (those not named stay not
    // known). Raises HistoryError when the journal cannot be written.
    void recordLeft(std::int64_t step, const std::vector<LeftSection>& left);

    // Lets the entries past the bounds go, with their files, except those of the steps named
    // (the newest one, and one being put back). A file that any line of the journal names,
    // damaged or not, is never removed. Raises HistoryError when the journal cannot be written.
    void applyBounds(const HistoryBounds& bounds, std::int64_t now,
                     const std::vector<std::int64_t>& kept);

    // Removes every entry, the damaged lines and every entry file; how many lines went.
    std::size_t clear();

    // Mends a damaged journal without losing what it keeps: a line whose tabs became spaces is
    // read again; every entry file that no line names gets a line rebuilt from the file (its
    // time and section from its name, its size and SHA-256 from its bytes); a damaged line that
    // names no file becomes a comment. A journal too long to read is set aside beside it first.
    // Returns what was done, one sentence each.
    std::vector<std::string> repair(std::int64_t now);

private:
    // Writes the journal whole, then holds it as the one read. Raises HistoryError when it
    // cannot be written, leaving the file and what is held as they were.
    void replaceJournal(HistoryJournal next);
    std::string freeEntryName(std::int64_t now, SectionAddress at,
                              const std::set<std::string>& taken) const;
    bool namedByDamagedLine(const std::string& file) const;

    std::string folder_;
    std::unique_ptr<LockFile> lock_;
    HistoryJournal journal_;
};

// The time now, in seconds since 1970-01-01 UTC.
std::int64_t secondsNow();
