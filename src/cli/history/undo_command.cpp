// zav3ctl undo: puts back what a history entry kept, after the same confirmation as restore, and
// checks it as every write is checked. What the section holds until then is kept first, so an
// undo can be undone.

#include "cli/cli_context.h"
#include "cli/commands/write_check.h"
#include "cli/exit_status.h"
#include "cli/history/history_keeping.h"
#include "cli/history/history_store.h"
#include "cli/interrupts.h"
#include "cli/number_text.h"
#include "cli/printable_text.h"
#include "mod/verified_write.h"
#include "sections/section_probe.h"
#include "shell/command_texts.h"
#include "transfer/section_transfers.h"

#include <string>

namespace {

// The entry the command line names: N, or the newest.
std::size_t entryNumber(const CliContext& c, std::size_t count) {
    if (count == 0)
        throw UsageError("the history is empty: there is nothing to undo");
    if (c.line.arguments.empty())
        return 1;
    const std::string& given = c.line.arguments[0];
    const auto number = decimalIn(given, 1, 999999999);
    if (!number || static_cast<std::size_t>(*number) > count)
        throw UsageError(
            "'" + printableText(given) + "' is no entry of the history, which holds " +
            (count == 1 ? std::string("entry 1 only") : "entries 1 to " + std::to_string(count)) +
            " (zav3ctl history lists them)");
    return static_cast<std::size_t>(*number);
}

bool confirmed(CliContext& c, const HistoryEntry& entry) {
    if (c.line.has("--yes"))
        return true;
    if (!c.inputIsTerminal)
        throw UsageError("undo replaces what the phone holds: give --yes when there is no "
                         "terminal to ask on");
    const std::string at = CommandTexts::sectionAddress(entry.at);
    if (entry.size == 0)
        c.out << "Erase section " << at << ", as it was before " << changeOf(entry) << "? [y/N] ";
    else
        c.out << "Put back section " << at << " as it was before " << changeOf(entry) << " ("
              << entry.size << " bytes), replacing what it holds now? [y/N] ";
    c.out << std::flush;
    std::string answer;
    std::getline(c.in, answer);
    return answer == "y" || answer == "Y" || answer == "yes";
}

// Erases the section and checks that the phone holds none: ExitSuccess, or 1 after saying why.
int eraseBack(CliContext& c, const PhoneSession& session, SectionAddress at) {
    SectionEntry probed;
    c.user.resetErrors();
    if (!eraseSection(session, at, {true, probed}) || c.user.errorShown())
        return ExitPhoneFailed;
    if (probed.kind != SectionKind::Empty) {
        c.user.say("zav3ctl: the phone still holds section " + CommandTexts::sectionAddress(at) +
                   " after the erase (" + std::to_string(probed.size) + " bytes)");
        return ExitPhoneFailed;
    }
    return ExitSuccess;
}

// Writes the bytes and compares the phone's copy: ExitSuccess, or 1 after saying why.
int writeBack(CliContext& c, const PhoneSession& session, SectionAddress at, const Bytes& bytes) {
    c.user.status("Putting back section " + CommandTexts::sectionAddress(at) + "...");
    const VerifiedWrite written =
        verifiedWrite(session, at.group, at.slot, bytes.data(), static_cast<int>(bytes.size()));
    if (const auto problem = writeProblem(session, written.sent, at)) {
        c.user.say("zav3ctl: section " + CommandTexts::sectionAddress(at) +
                   " was not put back: " + *problem);
        return ExitPhoneFailed;
    }
    return ExitSuccess;
}

} // namespace

int runUndo(CliContext& c) {
    HistoryJournal journal;
    try {
        journal = readHistoryJournal(c.history.folder);
    } catch (const HistoryError& error) {
        c.user.say("zav3ctl: the history cannot be read: " + printableText(error.text));
        return ExitFileFailed;
    }
    sayJournalProblems(c, journal);
    const std::size_t number = entryNumber(c, journal.entries.size());
    const HistoryEntry entry = journal.entries[journal.entries.size() - number];
    const SectionAddress at = entry.at;
    const std::string named = "history entry " + std::to_string(number) + " (" +
                              CommandTexts::sectionAddress(at) + ", before " + changeOf(entry) +
                              ")";
    // The entry is checked whole before anything is asked or sent.
    Bytes kept;
    try {
        kept = readHistoryEntry(c.history.folder, entry);
    } catch (const HistoryError& error) {
        c.user.say("zav3ctl: " + named + " is refused: " + printableText(error.text) +
                   "; nothing was sent");
        return ExitFileFailed;
    }
    if (!confirmed(c, entry)) {
        c.user.say("Nothing was changed.");
        return ExitUsage;
    }

    const PhoneSession session = c.session();
    c.user.setQuiet(true);
    const InterruptDeferral deferral;
    c.user.status("Reading section " + CommandTexts::sectionAddress(at) + "...");
    const std::optional<Bytes> now = readWholeSectionInOwnGbpMode(session, at);
    if (!now && c.history.keep) {
        sayUnreadForHistory(c, at);
        return ExitPhoneFailed;
    }
    if (now && *now == kept) {
        c.user.say("Section " + CommandTexts::sectionAddress(at) + " already holds what " + named +
                   " kept; nothing was changed.");
        return ExitSuccess;
    }
    if (now) {
        if (const int status = keepInHistory(c, {{at, *now}}); status != ExitSuccess)
            return status;
    }
    const int status = kept.empty() ? eraseBack(c, session, at) : writeBack(c, session, at, kept);
    if (status == ExitSuccess)
        c.user.say("Section " + CommandTexts::sectionAddress(at) +
                   (kept.empty() ? " is erased," : " is") + " as it was before " + changeOf(entry) +
                   ".");
    if (interruptSignal() != 0)
        c.user.say(std::string("zav3ctl: interrupted by ") + interruptName(interruptSignal()) +
                   "; section " + CommandTexts::sectionAddress(at) + " was finished first");
    return status;
}
