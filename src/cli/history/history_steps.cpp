/*
 * Groups the journal's entries into steps and picks the step that undo takes. historySteps gathers
 * them oldest first and returns them reversed, so index 0 is the newest step. isUndone and
 * stepToUndo rely on this: they look for an undo only at indexes smaller than the step it put
 * back.
 */
#include "cli/history/history_steps.h"

#include <algorithm>
#include <map>

std::vector<HistoryStep> historySteps(const std::vector<HistoryEntry>& entries) {
    std::vector<HistoryStep> oldestFirst;
    std::map<std::int64_t, std::size_t> byId; // step id -> its place in oldestFirst
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const HistoryEntry& entry = entries[i];
        if (entry.step != 0) {
            // Entries of one id join its step wherever they stand in the journal, and the step
            // keeps the place of its first entry.
            const auto [found, added] = byId.emplace(entry.step, oldestFirst.size());
            if (added)
                oldestFirst.push_back({entry.step, {}});
            oldestFirst[found->second].entries.push_back(i);
            continue;
        }
        // A line of an earlier zav3ctl joins the line just before it only when that line also has
        // id 0 and the same time and command. Two such writes of one second, parted by another
        // line, make two steps.
        const bool sameRun = i > 0 && entries[i - 1].step == 0 &&
                             entries[i - 1].when == entry.when &&
                             entries[i - 1].command == entry.command;
        if (!sameRun)
            oldestFirst.push_back({0, {}});
        oldestFirst.back().entries.push_back(i);
    }
    return {oldestFirst.rbegin(), oldestFirst.rend()};
}

bool isUndone(const std::vector<HistoryEntry>& entries, const std::vector<HistoryStep>& steps,
              std::size_t which) {
    const HistoryStep& step = steps[which];
    if (step.id == 0)
        return false;
    // Newer steps come first in the list.
    for (std::size_t later = 0; later < which; ++later) {
        const HistoryStep& undo = steps[later];
        // An undo that left any of the step's sections otherwise does not count, so the step can
        // still be undone.
        if (undo.entries.empty() || entries[undo.entries.front()].undoes != step.id)
            continue;
        const bool whole =
            std::all_of(step.entries.begin(), step.entries.end(), [&](std::size_t e) {
                return std::any_of(undo.entries.begin(), undo.entries.end(), [&](std::size_t u) {
                    return entries[u].at == entries[e].at &&
                           entries[u].after == stateBefore(entries[e]);
                });
            });
        if (whole)
            return true;
    }
    return false;
}

std::optional<std::size_t> stepToUndo(const std::vector<HistoryEntry>& entries,
                                      const std::vector<HistoryStep>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const HistoryEntry& first = entries[steps[i].entries.front()];
        if (first.command != "undo" && !isUndone(entries, steps, i))
            return i;
    }
    return std::nullopt;
}

// Ids 1, 2 and 5 give 6, and an empty journal gives 1.
std::int64_t nextStepId(const std::vector<HistoryEntry>& entries) {
    std::int64_t most = 0;
    for (const HistoryEntry& entry : entries)
        most = std::max(most, entry.step);
    return most + 1;
}
