// zav3ctl history: what write, erase, convert, restore and undo replaced, newest first; and
// emptying it.

#include "cli/cli_context.h"
#include "cli/exit_status.h"
#include "cli/history/history_keeping.h"
#include "cli/history/history_listing.h"
#include "cli/history/history_store.h"
#include "cli/printable_text.h"
#include "platform/path_text.h"

#include <filesystem>

namespace {

int clearHistory(CliContext& c) {
    std::error_code error;
    std::size_t removed = 0;
    try {
        // A history never kept is empty already: nothing is made for it.
        if (std::filesystem::exists(pathFromText(c.history.folder), error)) {
            HistoryUpdate history(c.history.folder);
            removed = history.clear();
        }
    } catch (const HistoryError& failure) {
        c.user.say("zav3ctl: the history cannot be emptied: " + printableText(failure.text));
        return ExitFileFailed;
    }
    c.user.say("The history is empty: " + std::to_string(removed) +
               (removed == 1 ? " entry" : " entries") + " removed.");
    return ExitSuccess;
}

} // namespace

int runHistory(CliContext& c) {
    const bool json = c.line.has("--json");
    try {
        if (c.line.has("--clear")) {
            if (json)
                throw UsageError("--clear and --json exclude each other");
            return clearHistory(c);
        }
        const HistoryJournal journal = readHistoryJournal(c.history.folder);
        sayJournalProblems(c, journal);
        const std::size_t count = journal.entries.size();
        for (std::size_t number = 1; number <= count; ++number) {
            const HistoryEntry& entry = journal.entries[count - number];
            c.out << (json ? historyJson(number, entry, historyEntryPath(c.history.folder, entry))
                           : historyLine(number, entry))
                  << "\n";
            requireOutput(c.out);
        }
        if (count == 0)
            c.user.say("The history is empty.");
    } catch (const HistoryError& error) {
        c.user.say("zav3ctl: the history cannot be read: " + printableText(error.text));
        return ExitFileFailed;
    }
    return ExitSuccess;
}
