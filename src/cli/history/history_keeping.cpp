/*
 * Stands between a command that changes sections and its history. Before a change, each section is
 * read whole in a GBP mode period of its own and kept as one step through HistoryUpdate, and the
 * step's id goes to c.keptStep. After the command, closeHistoryStep writes what was left in each
 * section and trims the history to its bounds. Each of these calls opens its own HistoryUpdate on
 * the history's folder. A keep must succeed before the phone is changed, and when it fails the
 * reason is said and the command ends.
 */
#include "cli/history/history_keeping.h"

#include "cli/exit_status.h"
#include "cli/printable_text.h"
#include "link/gbp_mode_period.h"
#include "shell/command_texts.h"
#include "transfer/whole_section_read.h"

// Nothing comes back only when the GBP mode cannot be entered or the read fails. Missing gives
// empty bytes, so an empty or missing section is still kept, with size 0, and does not stop the
// command.
std::optional<Bytes> readWholeSectionInOwnGbpMode(const PhoneSession& session, SectionAddress at) {
    auto period = enterGbpMode(session);
    if (!period)
        return std::nullopt;
    WholeSection section = readWholeSectionDuring(*period, at);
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

// keep throws before c.keptStep is assigned, so a failed keep leaves c.keptStep as it was. Damaged
// journal lines are said first, since keep writes them back unchanged.
int keepInHistory(CliContext& c, const std::vector<OldSection>& sections, std::int64_t undoes) {
    if (!c.history.keep)
        return ExitSuccess;
    try {
        HistoryUpdate history(c.history.folder);
        sayJournalProblems(c, history.journal());
        c.keptStep = history.keep({c.line.command, undoes, c.linkText()}, sections, secondsNow());
    } catch (const HistoryError& error) {
        c.user.say("zav3ctl: the history cannot be written: " + printableText(error.text) +
                   "; nothing was changed on the phone (with --no-history the change is made "
                   "without keeping what it replaces)");
        return ExitFileFailed;
    }
    return ExitSuccess;
}

void closeHistoryStep(CliContext& c, const std::vector<LeftSection>& left, bool succeeded,
                      std::int64_t putBack) {
    // Kept step ids come from nextStepId and are at least 1, so 0 means this run kept no step and
    // there is nothing to close.
    if (c.keptStep == 0)
        return;
    try {
        HistoryUpdate history(c.history.folder);
        history.recordLeft(c.keptStep, left);
        // The phone is already changed by now, so a failure here is only said, not returned.
        // putBack goes with the kept step into the list that applyBounds never trims.
        if (succeeded)
            history.applyBounds(c.history.bounds, secondsNow(), {c.keptStep, putBack});
    } catch (const HistoryError& error) {
        c.user.say(
            "zav3ctl: the history could not be brought up to date: " + printableText(error.text) +
            "; what it kept is still there, but undo of this step will need --force");
    }
}

LeftSection leftHolding(SectionAddress at, const Bytes& bytes) {
    return {at, stateOf(bytes)};
}

LeftSection leftErased(SectionAddress at) {
    return {at, {SectionState::Known::Empty, 0, {}}};
}

int keepSectionBeforeChange(CliContext& c, const PhoneSession& session, SectionAddress at) {
    if (!c.history.keep)
        return ExitSuccess;
    c.user.status("Keeping section " + CommandTexts::sectionAddress(at) + " in the history...");
    // The read comes before anything is sent, so a section that cannot be read ends the command
    // with ExitPhoneFailed.
    const std::optional<Bytes> held = readWholeSectionInOwnGbpMode(session, at);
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

// Beyond five problems, one line counts the rest: eight problems give five lines, then "3 more
// damaged lines".
void sayJournalProblems(CliContext& c, const HistoryJournal& journal) {
    // A journal full of damage would otherwise bury everything else said.
    constexpr std::size_t MostSaid = 5;
    const std::string journalPath = printableText(historyJournalPath(c.history.folder));
    const std::size_t count = journal.problems.size();
    for (std::size_t i = 0; i < count && i < MostSaid; ++i)
        c.user.say("zav3ctl: " + journalPath + ": " + printableText(journal.problems[i]) +
                   "; the line is left out, and the file it names is kept (zav3ctl history "
                   "--repair mends the journal)");
    if (count > MostSaid)
        c.user.say("zav3ctl: " + journalPath + ": " + std::to_string(count - MostSaid) +
                   " more damaged lines are left out, and the files they name are kept "
                   "(zav3ctl history --repair mends the journal)");
}

std::string changeOf(const HistoryEntry& entry) {
    return "the " + entry.command + " of " + entry.when;
}
