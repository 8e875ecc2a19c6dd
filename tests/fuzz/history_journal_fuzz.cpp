// zav3ctl's history journal, read back by history and undo: whatever the file holds, every
// line is an entry within its limits or a damaged line with its reason, an entry names only a
// file of the history's own folder, and the journal written again reads back the same.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "bridge_protocol/bridge_protocol.h"
#include "cli/history/history_bounds.h"
#include "cli/history/history_journal.h"
#include "cli/history/history_steps.h"
#include "platform/file_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const HistoryJournal journal = parseJournal(splitTextLines(fuzzText(data, size)));
    FUZZ_CHECK(journal.damaged.size() == journal.problems.size());
    for (const std::string& problem : journal.problems)
        FUZZ_CHECK(problem.rfind("line ", 0) == 0);
    for (const HistoryEntry& entry : journal.entries) {
        FUZZ_CHECK(entry.at.group >= 0 && entry.at.group <= 255);
        FUZZ_CHECK(entry.at.slot >= 0 && entry.at.slot <= 255);
        FUZZ_CHECK(entry.size >= 0 && entry.size <= bridge::MaxTransfer);
        FUZZ_CHECK(entry.sha256.size() == 64);
        FUZZ_CHECK(isHistoryCommand(entry.command));
        FUZZ_CHECK(isEntryFileName(entry.file));
        FUZZ_CHECK(entry.file.find('/') == std::string::npos);
        FUZZ_CHECK(entry.file.find('\\') == std::string::npos);
        FUZZ_CHECK(entry.file.find("..") == std::string::npos);
        FUZZ_CHECK(utcTimeText(entry.time) == entry.when);
    }
    // Every entry is in exactly one step.
    std::size_t inSteps = 0;
    for (const HistoryStep& step : historySteps(journal.entries)) {
        FUZZ_CHECK(!step.entries.empty());
        for (const std::size_t index : step.entries)
            FUZZ_CHECK(index < journal.entries.size() && journal.entries[index].step == step.id);
        inSteps += step.entries.size();
    }
    FUZZ_CHECK(inSteps == journal.entries.size());
    // The repair's reading of a damaged line keeps to the same limits.
    for (const std::string& line : journal.damaged) {
        std::string problem;
        if (const auto entry = parseJournalLine(line, problem, true)) {
            FUZZ_CHECK(isEntryFileName(entry->file));
            FUZZ_CHECK(isHistoryCommand(entry->command));
        }
    }
    const HistoryJournal again = parseJournal(journalLines(journal));
    FUZZ_CHECK(again.entries == journal.entries);
    FUZZ_CHECK(again.damaged == journal.damaged);
    // The bounds keep the newest entry, whatever the dates and sizes.
    if (!journal.entries.empty()) {
        const auto goes = entriesPastBounds(journal.entries, journal.entries.size() - 1, {0, 0},
                                            journal.entries.front().time);
        FUZZ_CHECK(goes.size() == journal.entries.size() && !goes.back());
    }
    return 0;
}
