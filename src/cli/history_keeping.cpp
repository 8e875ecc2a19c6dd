/*
 * Reads what a section holds and keeps it in the history before a command changes it, and builds
 * the texts that history messages share. readSectionNow reads the section within a GBP mode
 * period. keepSectionBeforeChange passes those bytes to keepInHistory, which locks the history
 * through a HistoryUpdate and adds them to the journal. Each path that fails reports why and
 * returns a nonzero exit status, so the caller can stop before anything is sent to the phone.
 */
#include "cli/history_keeping.h"

#include "cli/exit_status.h"
#include "cli/printable_text.h"
#include "link/gbp_mode_period.h"
#include "shell/command_texts.h"
#include "transfer/whole_section_read.h"

// A missing section comes back as empty bytes, which the history keeps as an empty section. Only a
// read that fails, or a failure to enter GBP mode, gives nothing.
std::optional<Bytes> readSectionNow(const PhoneSession& session, SectionAddress at) {
    if (!enterGbpMode(session))
        return std::nullopt;
    // The period object lasts until the function returns, so the read happens inside GBP mode.
    const GbpModePeriod period(session);
    WholeSection section = readWholeSection(session, at);
    switch (section.found) {
    case WholeSection::Found::Bytes:
        return std::move(section.bytes);
    case WholeSection::Found::Missing:
        return Bytes{};
    case WholeSection::Found::Failed:
        break;
    }
    return std::nullopt;
}

// With history keeping turned off, this succeeds without touching the folder or the journal.
int keepInHistory(CliContext& c, const std::vector<OldSection>& sections) {
    if (!c.history.keep)
        return ExitSuccess;
    try {
        HistoryUpdate history(c.history.folder);
        sayJournalProblems(c, history.journal());
        // Lines of the journal that cannot be read are reported first and are then left out; they
        // do not stop the step from being kept.
        history.keep(c.line.command, sections, c.history.bounds, secondsNow());
    } catch (const HistoryError& error) {
        c.user.say("zav3ctl: the history cannot be written: " + printableText(error.text) +
                   "; nothing was changed on the phone (with --no-history the change is made "
                   "without keeping what it replaces)");
        return ExitFileFailed;
    }
    return ExitSuccess;
}

// Returns ExitPhoneFailed when the section cannot be read, and ExitFileFailed when the history
// cannot be written.
int keepSectionBeforeChange(CliContext& c, const PhoneSession& session, SectionAddress at) {
    if (!c.history.keep)
        return ExitSuccess;
    c.user.status("Keeping section " + CommandTexts::sectionAddress(at) + " in the history...");
    const std::optional<Bytes> held = readSectionNow(session, at);
    if (!held) {
        sayUnreadForHistory(c, at);
        return ExitPhoneFailed;
    }
    return keepInHistory(c, {{at, *held}});
}

void sayUnreadForHistory(CliContext& c, SectionAddress at) {
    c.user.say("zav3ctl: section " + CommandTexts::sectionAddress(at) +
               " could not be read to keep what it holds in the history; nothing was changed on "
               "the phone (with --no-history the change is made without keeping it)");
}

void sayJournalProblems(CliContext& c, const HistoryJournal& journal) {
    for (const std::string& problem : journal.problems)
        c.user.say("zav3ctl: " + printableText(historyJournalPath(c.history.folder)) + ": " +
                   printableText(problem) + "; the line is left out");
}

// For example, an entry whose command is "restore" gives "the restore of " followed by its when
// text.
std::string changeOf(const HistoryEntry& entry) {
    return "the " + entry.command + " of " + entry.when;
}
