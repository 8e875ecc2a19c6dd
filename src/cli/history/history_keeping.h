#pragma once

#include "cli/cli_context.h"
#include "cli/history/history_journal.h"
#include "cli/history/history_store.h"
#include "platform/file_io.h"
#include "sections/slot_map.h"

#include <optional>
#include <vector>

// What a command that changes sections keeps first: the bytes each section holds, in the history,
// before its first change is sent, so that zav3ctl undo can put them back.

// What the section holds now, read whole in a GBP mode period of its own: its bytes (none for an
// empty or missing section); nothing when it could not be read (after its box).
std::optional<Bytes> readWholeSectionInOwnGbpMode(const PhoneSession& session, SectionAddress at);

// Keeps the sections as one step of the command (an undo names the step it puts back), when it
// keeps a history; the step's id goes to c.keptStep. ExitSuccess, or, after saying why and that
// nothing was changed, the status to end with (3: the history cannot be written).
int keepInHistory(CliContext& c, const std::vector<OldSection>& sections, std::int64_t undoes = 0);

// Once the command is over: writes what it left in each section of its step, and, when it
// succeeded, lets the bounds take older entries (never this step, nor `putBack`, the step an undo
// put back). A history that cannot be written then is said, and changes nothing else.
void closeHistoryStep(CliContext& c, const std::vector<LeftSection>& left, bool succeeded,
                      std::int64_t putBack = 0);

// For a command that changes one section: reads it and keeps it, when the command keeps a
// history. ExitSuccess, or the status to end with after saying why nothing was changed (1: the
// section could not be read).
int keepSectionBeforeChange(CliContext& c, const PhoneSession& session, SectionAddress at);

// Says that the section could not be read to be kept, so nothing was changed.
void sayUnreadForHistory(CliContext& c, SectionAddress at);

// Says each damaged line of the journal, which is left out.
void sayJournalProblems(CliContext& c, const HistoryJournal& journal);

// What the command left in a section whose change was checked: these bytes, or nothing.
LeftSection leftHolding(SectionAddress at, const Bytes& bytes);
LeftSection leftErased(SectionAddress at);

// "the write of 2026-12-12T10:03:04Z": the change an entry was kept for.
std::string changeOf(const HistoryEntry& entry);
