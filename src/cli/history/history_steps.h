#pragma once

#include "cli/history/history_journal.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The history as the owner sees it: one step for each command, with every section it changed.
// `zav3ctl history` numbers the steps from the newest (1), and `zav3ctl undo N` takes that number.
struct HistoryStep {
    std::int64_t id = 0;              // 0 for the lines of an earlier zav3ctl
    std::vector<std::size_t> entries; // indexes into the journal's entries, oldest first
};

// The steps, newest first. An earlier zav3ctl's lines make one step of each run of lines with the
// same time and command.
std::vector<HistoryStep> historySteps(const std::vector<HistoryEntry>& entries);

// Whether a later undo put the step back whole: an undo of it left every one of its sections as
// the step found them.
bool isUndone(const std::vector<HistoryEntry>& entries, const std::vector<HistoryStep>& steps,
              std::size_t which);

// The step a plain `zav3ctl undo` takes: the newest that is no undo and was not put back by one,
// so that undo after undo goes further back. Nothing when no such step is left.
std::optional<std::size_t> stepToUndo(const std::vector<HistoryEntry>& entries,
                                      const std::vector<HistoryStep>& steps);

// The step id the next command takes: one more than any the journal holds.
std::int64_t nextStepId(const std::vector<HistoryEntry>& entries);
