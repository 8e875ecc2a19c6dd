// zav3ctl undo: puts back every section of one step of the history (one command), after the
// same confirmation as restore, each checked as every write is checked. It writes only while each
// section still holds what the command left there and the phone is reached through the same link,
// unless told to with --force. What the sections hold until then is kept first, so an undo can be
// undone.

#include "cli/cli_context.h"
#include "cli/commands/write_check.h"
#include "cli/confirmation.h"
#include "cli/exit_status.h"
#include "cli/history/history_keeping.h"
#include "cli/history/history_steps.h"
#include "cli/history/history_store.h"
#include "cli/interrupts.h"
#include "cli/number_text.h"
#include "cli/printable_text.h"
#include "mod/verified_write.h"
#include "sections/section_probe.h"
#include "shell/command_texts.h"
#include "transfer/section_transfers.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// One section of the step as it is to be put back.
struct PutBack {
    HistoryEntry entry;
    Bytes kept; // what it held before the command
    Bytes now;  // what it holds now
    bool alreadyBack = false;
};

// The step the command line names: N, or the newest one not yet undone.
std::size_t stepNumber(const CliContext& c, const HistoryJournal& journal,
                       const std::vector<HistoryStep>& steps) {
    if (steps.empty())
        throw UsageError("the history is empty: there is nothing to undo");
    if (c.line.arguments.empty()) {
        const auto newest = stepToUndo(journal.entries, steps);
        if (!newest)
            throw UsageError("every step of the history has been undone: zav3ctl history lists "
                             "them, and undo N puts back step N all the same");
        return *newest + 1;
    }
    const std::string& given = c.line.arguments[0];
    const auto number = decimalIn(given, 1, 999999999);
    if (!number || static_cast<std::size_t>(*number) > steps.size())
        throw UsageError("'" + printableText(given) + "' is no step of the history, which holds " +
                         (steps.size() == 1 ? std::string("step 1 only")
                                            : "steps 1 to " + std::to_string(steps.size())) +
                         " (zav3ctl history lists them)");
    return static_cast<std::size_t>(*number);
}

std::string addressList(const std::vector<SectionAddress>& sections) {
    std::string text;
    for (const SectionAddress at : sections)
        text += (text.empty() ? "" : ", ") + CommandTexts::sectionAddress(at);
    return text.empty() ? "none" : text;
}

std::string question(const std::vector<PutBack>& sections, const HistoryEntry& first) {
    if (sections.size() == 1) {
        const HistoryEntry& entry = sections.front().entry;
        const std::string at = CommandTexts::sectionAddress(entry.at);
        if (entry.size == 0)
            return "Erase section " + at + ", as it was before " + changeOf(entry) + "?";
        return "Put back section " + at + " as it was before " + changeOf(entry) + " (" +
               std::to_string(entry.size) + " bytes), replacing what it holds now?";
    }
    std::vector<SectionAddress> all;
    for (const PutBack& section : sections)
        all.push_back(section.entry.at);
    return "Put back " + std::to_string(sections.size()) + " sections (" + addressList(all) +
           ") as they were before " + changeOf(first) + ", replacing what they hold now?";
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

// Why the step may not be put back as the phone stands, one sentence a section; none when it may.
// A section already back needs nothing.
std::vector<std::string> refusals(const std::vector<PutBack>& sections) {
    std::vector<std::string> why;
    for (const PutBack& section : sections) {
        const HistoryEntry& entry = section.entry;
        const std::string at = "section " + CommandTexts::sectionAddress(entry.at);
        if (section.alreadyBack)
            continue;
        const SectionState now = stateOf(section.now);
        if (entry.after.known == SectionState::Known::Unknown)
            why.push_back(at + " holds " + sectionStateWords(now) + "; what " + changeOf(entry) +
                          " left there is not known (it did not finish)");
        else if (now != entry.after)
            why.push_back(at + " holds " + sectionStateWords(now) + ", not what " +
                          changeOf(entry) + " left there (" + sectionStateWords(entry.after) +
                          "): it has been changed since");
    }
    return why;
}

// Reads every entry's file of the step, checked whole: nothing when one cannot be used (said).
std::optional<std::vector<PutBack>> keptSections(CliContext& c, const HistoryJournal& journal,
                                                 const HistoryStep& step,
                                                 const std::string& named) {
    std::vector<PutBack> sections;
    for (const std::size_t index : step.entries) {
        const HistoryEntry& entry = journal.entries[index];
        bool seen = false;
        for (const PutBack& section : sections)
            seen = seen || section.entry.at == entry.at;
        if (seen)
            continue; // the first line of a section is what the command found there
        try {
            sections.push_back({entry, readHistoryEntry(c.history.folder, entry), {}, false});
        } catch (const HistoryError& error) {
            c.user.say("zav3ctl: " + named + " is refused: " + printableText(error.text) +
                       "; nothing was sent");
            return std::nullopt;
        }
    }
    return sections;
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
    const std::vector<HistoryStep> steps = historySteps(journal.entries);
    const std::size_t number = stepNumber(c, journal, steps);
    const HistoryStep& step = steps[number - 1];
    const HistoryEntry& first = journal.entries[step.entries.front()];
    const std::string named =
        "history step " + std::to_string(number) + " (before " + changeOf(first) + ")";
    // The step is checked whole before anything is asked or sent.
    std::optional<std::vector<PutBack>> sections = keptSections(c, journal, step, named);
    if (!sections)
        return ExitFileFailed;
    if (!confirmed(c, question(*sections, first), "undo replaces what the phone holds")) {
        c.user.say("Nothing was changed.");
        return ExitUsage;
    }

    const PhoneSession session = c.session();
    c.user.setQuiet(true);
    const bool force = c.line.has("--force");
    // Another phone's bytes never go into this one unasked: nothing is read or sent before the
    // link is known to be the one the command went through.
    if (const std::string link = c.linkText(); first.link != link) {
        c.user.say("zav3ctl: " +
                   (first.link == "?"
                        ? changeOf(first) + " did not record the phone it changed"
                        : changeOf(first) + " was made through " + printableText(first.link) +
                              "; the phone is now reached through " + link) +
                   (force ? "; put back all the same" : ""));
        if (!force) {
            c.user.say("zav3ctl: " + named +
                       " is refused; nothing was read or changed on the phone (--force puts it "
                       "back all the same)");
            return ExitPhoneFailed;
        }
    }
    const InterruptDeferral deferral;
    for (PutBack& section : *sections) {
        const SectionAddress at = section.entry.at;
        if (interruptSignal() != 0)
            throw StoppedBeforeChange{};
        c.user.status("Reading section " + CommandTexts::sectionAddress(at) + "...");
        const std::optional<Bytes> now = readWholeSectionInOwnGbpMode(session, at);
        if (!now) {
            c.user.say("zav3ctl: section " + CommandTexts::sectionAddress(at) +
                       " could not be read to compare it with what " + changeOf(section.entry) +
                       " left there; nothing was changed on the phone");
            return ExitPhoneFailed;
        }
        section.now = *now;
        section.alreadyBack = *now == section.kept;
    }
    if (const std::vector<std::string> why = refusals(*sections); !why.empty()) {
        for (const std::string& sentence : why)
            c.user.say("zav3ctl: " + printableText(sentence) +
                       (force ? "; put back all the same" : ""));
        if (!force) {
            c.user.say("zav3ctl: " + named +
                       " is refused; nothing was changed on the phone "
                       "(--force puts it back all the same)");
            return ExitPhoneFailed;
        }
    }
    const bool allBack = std::all_of(sections->begin(), sections->end(),
                                     [](const PutBack& section) { return section.alreadyBack; });
    if (allBack && isUndone(journal.entries, steps, number - 1)) {
        for (const PutBack& section : *sections)
            c.user.say("Section " + CommandTexts::sectionAddress(section.entry.at) +
                       " already holds what " + named + " kept; nothing was changed there.");
        return ExitSuccess;
    }
    // Every section of the step is kept, those already back too: the undo's own step then tells
    // that this one was put back whole.
    std::vector<OldSection> replaced;
    for (const PutBack& section : *sections)
        replaced.push_back({section.entry.at, section.now});
    if (const int status = keepInHistory(c, replaced, step.id); status != ExitSuccess)
        return status;

    std::vector<LeftSection> left;
    std::vector<SectionAddress> back;
    int status = ExitSuccess;
    bool changed = false;
    std::size_t k = 0;
    for (; k < sections->size(); ++k) {
        const PutBack& section = (*sections)[k];
        const SectionAddress at = section.entry.at;
        if (section.alreadyBack) {
            c.user.say("Section " + CommandTexts::sectionAddress(at) + " already holds what " +
                       named + " kept; nothing was changed there.");
            left.push_back(leftHolding(at, section.now));
            back.push_back(at);
            continue;
        }
        if (interruptSignal() != 0) {
            if (!changed) {
                std::vector<LeftSection> unchanged;
                for (const PutBack& each : *sections)
                    unchanged.push_back(leftHolding(each.entry.at, each.now));
                closeHistoryStep(c, unchanged, false);
                throw StoppedBeforeChange{};
            }
            status = interruptedStatus();
            break;
        }
        changed = true;
        status = section.kept.empty() ? eraseBack(c, session, at)
                                      : writeBack(c, session, at, section.kept);
        if (status != ExitSuccess) {
            ++k; // what it holds now is not known
            break;
        }
        left.push_back(leftHolding(at, section.kept));
        back.push_back(at);
        c.user.say("Section " + CommandTexts::sectionAddress(at) +
                   (section.kept.empty() ? " is erased," : " is") + " as it was before " +
                   changeOf(section.entry) + ".");
    }
    // The sections not reached hold what they held.
    std::vector<SectionAddress> notBack;
    for (std::size_t j = 0; j < sections->size(); ++j) {
        const SectionAddress at = (*sections)[j].entry.at;
        if (std::find(back.begin(), back.end(), at) != back.end())
            continue;
        notBack.push_back(at);
        if (j >= k)
            left.push_back(leftHolding(at, (*sections)[j].now));
    }
    closeHistoryStep(c, left, status == ExitSuccess, step.id);
    if (status != ExitSuccess && sections->size() > 1)
        c.user.say("zav3ctl: put back: " + addressList(back) + "; not put back: " +
                   addressList(notBack) + " (" + named + " stays in the history)");
    if (interruptSignal() != 0)
        c.user.say(std::string("zav3ctl: interrupted by ") + interruptName(interruptSignal()) +
                   (status == ExitSuccess ? "; every section was finished first"
                                          : "; the section under way was finished first"));
    return status;
}
