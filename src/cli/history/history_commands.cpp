// zav3ctl history: what write, erase, convert, restore and undo replaced, one step a command,
// newest first; emptying it, and mending a damaged journal.

#include "cli/cli_context.h"
#include "cli/confirmation.h"
#include "cli/exit_status.h"
#include "cli/history/history_keeping.h"
#include "cli/history/history_listing.h"
#include "cli/history/history_steps.h"
#include "cli/history/history_store.h"
#include "cli/printable_text.h"
#include "platform/path_text.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// An error from the check counts as absent, so clear and repair treat a folder that cannot be
// examined as an empty history.
bool historyExists(const CliContext& c) {
    std::error_code error;
    return fs::exists(pathFromText(c.history.folder), error);
}

int clearHistory(CliContext& c) {
    if (!confirmed(c,
                   "Remove every entry of the history in " + printableText(c.history.folder) +
                       ", and with it every way to undo what was changed?",
                   "history --clear removes every entry")) {
        c.user.say("Nothing was removed.");
        // A declined confirmation ends with ExitUsage rather than success, so the caller can tell
        // it apart from a history that was emptied.
        return ExitUsage;
    }
    std::size_t removed = 0;
    try {
        // A history never kept is empty already: nothing is made for it.
        if (historyExists(c)) {
            HistoryUpdate history(c.history.folder);
            // removed stays 0 when the folder never existed, and the message then reports 0
            // entries.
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

// A missing folder is a success with nothing to mend; otherwise each sentence that repair returns
// is printed, and an empty list means the journal was already sound.
int repairHistory(CliContext& c) {
    if (!historyExists(c)) {
        c.user.say("The history is empty: there is nothing to mend.");
        return ExitSuccess;
    }
    try {
        HistoryUpdate history(c.history.folder, false);
        const std::vector<std::string> done = history.repair(secondsNow());
        for (const std::string& sentence : done)
            c.user.say(printableText(sentence));
        c.user.say(done.empty() ? "The journal needed no mending."
                                : "The journal is mended; zav3ctl history lists it.");
    } catch (const HistoryError& failure) {
        c.user.say("zav3ctl: the history cannot be mended: " + printableText(failure.text));
        return ExitFileFailed;
    }
    return ExitSuccess;
}

// symlink_status does not follow links, so a symbolic link in place of the entry's file counts as
// missing, and so does any error.
bool fileMissing(const std::string& path) {
    std::error_code error;
    return !fs::is_regular_file(fs::symlink_status(path, error));
}

} // namespace

int runHistory(CliContext& c) {
    const bool json = c.line.has("--json");
    // --json counts as an action here, so it cannot be combined with --clear or --repair; a plain
    // listing is the case with none of the three.
    const int actions =
        (c.line.has("--clear") ? 1 : 0) + (c.line.has("--repair") ? 1 : 0) + (json ? 1 : 0);
    if (actions > 1)
        throw UsageError("--json, --clear and --repair exclude each other");
    if (c.line.has("--yes") && !c.line.has("--clear"))
        throw UsageError("--yes goes with --clear");
    // --clear is checked before --repair, but the count above already ensures that at most one of
    // them is set.
    if (c.line.has("--clear"))
        return clearHistory(c);
    if (c.line.has("--repair"))
        return repairHistory(c);
    try {
        const HistoryJournal journal = readHistoryJournal(c.history.folder);
        sayJournalProblems(c, journal);
        const std::vector<HistoryStep> steps = historySteps(journal.entries);
        for (std::size_t s = 0; s < steps.size(); ++s) {
            ListedSection listed;
            listed.number = s + 1;
            // Undone is judged once per step and applies to every entry line of that step.
            listed.undone = isUndone(journal.entries, steps, s);
            for (const std::size_t index : steps[s].entries) {
                const HistoryEntry& entry = journal.entries[index];
                const std::string path = historyEntryPath(c.history.folder, entry);
                // missing is set afresh for each entry, while number and undone stay those of the
                // step.
                listed.missing = fileMissing(path);
                c.out << (json ? historyJson(listed, entry, path) : historyLine(listed, entry))
                      << "\n";
                requireOutput(c.out);
                // first is true only for the step's first entry line.
                listed.first = false;
            }
        }
        if (steps.empty())
            c.user.say("The history is empty.");
    } catch (const HistoryError& error) {
        c.user.say("zav3ctl: the history cannot be read: " + printableText(error.text));
        return ExitFileFailed;
    }
    return ExitSuccess;
}
