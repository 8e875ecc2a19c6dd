// zav3ctl's restore and its checks: a backup is checked whole without the phone before anything
// is sent; each section is then written and read back; a dry run only compares.

#include "cli/backup/backup_check.h"
#include "cli/backup/backup_folder.h"
#include "cli/backup/backup_manifest.h"
#include "cli/cli_context.h"
#include "cli/commands/write_check.h"
#include "cli/confirmation.h"
#include "cli/exit_status.h"
#include "cli/history/history_keeping.h"
#include "cli/interrupts.h"
#include "cli/printable_text.h"
#include "mod/verified_write.h"
#include "platform/path_text.h"
#include "shell/command_texts.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A list of section addresses: "18-9, 18-10", or "none".
std::string addressList(const std::vector<SectionAddress>& sections) {
    std::string text;
    for (const SectionAddress at : sections)
        text += (text.empty() ? "" : ", ") + CommandTexts::sectionAddress(at);
    return text.empty() ? "none" : text;
}

bool restoreConfirmed(CliContext& c, std::size_t sections, const std::string& folder) {
    return confirmed(c,
                     "Restore " + sectionCount(sections) + " from " + printableText(folder) +
                         " into the phone, replacing what " +
                         (c.line.has("--force") ? "they hold" : "differs") + " now?",
                     "restore replaces what the phone holds");
}

// Says every problem of a backup that cannot be restored.
bool sayProblems(CliContext& c, const CheckedBackup& backup, const std::string& ending) {
    for (const std::string& problem : backup.problems)
        c.user.say("zav3ctl: " + problem + ending);
    return !backup.problems.empty();
}

// What the phone holds of each section of the backup, compared, changing nothing.
int dryRun(CliContext& c, const CheckedBackup& backup) {
    const PhoneSession session = c.session();
    c.user.setQuiet(true);
    bool failed = false;
    for (const auto& [entry, data] : backup.sections) {
        const PhoneCopy copy = comparePhoneCopy(session, entry.at, data);
        const char* verdict = copy == PhoneCopy::Same      ? "same"
                              : copy == PhoneCopy::Other   ? "differs"
                              : copy == PhoneCopy::Missing ? "missing"
                                                           : "unreadable";
        failed = failed || copy == PhoneCopy::Failed;
        c.user.endProgress();
        c.out << CommandTexts::sectionAddress(entry.at) << "\t" << verdict << "\n" << std::flush;
        requireOutput(c.out);
    }
    return failed ? ExitPhoneFailed : ExitSuccess;
}

// What a restore is to write: the backup's sections that differ from the phone's (all of them
// with --force), with what the phone held of each for the history, and those already matching.
struct RestorePlan {
    std::vector<std::size_t> toWrite; // indexes into the backup's sections
    std::vector<OldSection> old;
    std::vector<SectionAddress> matched;
};

// Asks the phone what it holds of each section first, so that the history keeps all of it before
// the first write. Nothing, after saying so, when a section the history is to keep cannot be
// read.
std::optional<RestorePlan> planRestore(CliContext& c, const PhoneSession& session,
                                       const CheckedBackup& backup, bool force) {
    RestorePlan plan;
    for (std::size_t i = 0; i < backup.sections.size(); ++i) {
        const auto& [entry, data] = backup.sections[i];
        if (interruptSignal() != 0)
            throw StoppedBeforeChange{};
        if (force && !c.history.keep) {
            plan.toWrite.push_back(i);
            continue;
        }
        Bytes held;
        const PhoneCopy copy = comparePhoneCopy(session, entry.at, data, &held);
        if (!force && copy == PhoneCopy::Same) {
            plan.matched.push_back(entry.at);
            continue;
        }
        // A section that cannot be read to compare is written all the same (the write is what
        // may mend it, and the read-back below checks it), unless the history is to keep it.
        if (copy == PhoneCopy::Failed && c.history.keep) {
            std::vector<SectionAddress> all;
            for (const auto& section : backup.sections)
                all.push_back(section.first.at);
            sayUnreadForHistory(c, entry.at);
            c.user.say("zav3ctl: restored: none; not restored: " + addressList(all));
            return std::nullopt;
        }
        plan.toWrite.push_back(i);
        plan.old.push_back({entry.at, std::move(held)});
    }
    return plan;
}

} // namespace

int runVerify(CliContext& c) {
    const fs::path folder = backupFolderArgument(c.line.arguments[0], c.line.command);
    const CheckedBackup backup = checkBackup(folder);
    if (sayProblems(c, backup, ""))
        return ExitPhoneFailed;
    c.out << printableText(pathText(folder)) << ": " << sectionCount(backup.sections.size())
          << ", every file as its manifest says\n";
    return ExitSuccess;
}

int runRestore(CliContext& c) {
    const fs::path folder = backupFolderArgument(c.line.arguments[0], c.line.command);
    if (c.line.has("--force") && c.line.has("--dry-run"))
        throw UsageError("--force and --dry-run exclude each other");
    const CheckedBackup backup = checkBackup(folder);
    if (sayProblems(c, backup, "; nothing was written"))
        return ExitFileFailed;
    if (c.line.has("--dry-run"))
        return dryRun(c, backup);
    if (!restoreConfirmed(c, backup.sections.size(), pathText(folder))) {
        c.user.say("Nothing was written.");
        return ExitUsage;
    }

    const PhoneSession session = c.session();
    c.user.setQuiet(true);
    const InterruptDeferral deferral;
    // A section that already holds the backup's bytes is left alone: a restore onto a phone
    // that matches writes nothing, and wears no flash.
    const bool force = c.line.has("--force");
    std::optional<RestorePlan> plan = planRestore(c, session, backup, force);
    if (!plan)
        return ExitPhoneFailed;
    const std::vector<std::size_t>& toWrite = plan->toWrite;
    const std::vector<SectionAddress>& matched = plan->matched;
    std::vector<SectionAddress> restored;
    const auto addressesOf = [&](const std::vector<std::size_t>& indexes, std::size_t from) {
        std::vector<SectionAddress> rest;
        for (std::size_t j = from; j < indexes.size(); ++j)
            rest.push_back(backup.sections[indexes[j]].first.at);
        return addressList(rest);
    };
    const auto matchedSoFar = [&] {
        return matched.empty() ? std::string() : "; already matched: " + addressList(matched);
    };
    if (const int kept = keepInHistory(c, plan->old); kept != ExitSuccess)
        return kept;

    // What the restore left in each section it kept: the backup's bytes once written and
    // checked; a section it did not reach still holds what was kept of it.
    std::vector<LeftSection> left;
    const auto closeAfter = [&](std::size_t reached, bool succeeded) {
        for (std::size_t j = reached; j < toWrite.size() && j < plan->old.size(); ++j)
            left.push_back(leftHolding(plan->old[j].at, plan->old[j].bytes));
        closeHistoryStep(c, left, succeeded);
    };
    for (std::size_t k = 0; k < toWrite.size(); ++k) {
        const auto& [entry, data] = backup.sections[toWrite[k]];
        const SectionAddress at = entry.at;
        if (interruptSignal() != 0) {
            closeAfter(k, false);
            if (restored.empty())
                throw StoppedBeforeChange{};
            c.user.say("zav3ctl: interrupted; restored: " + addressList(restored) + matchedSoFar() +
                       "; not restored: " + addressesOf(toWrite, k));
            return interruptedStatus();
        }
        c.user.status("Restoring section " + CommandTexts::sectionAddress(at) + "...");
        const VerifiedWrite written =
            verifiedWrite(session, at.group, at.slot, data.data(), static_cast<int>(data.size()));
        if (const auto problem = writeProblem(session, written.sent, at)) {
            closeAfter(k + 1, false);
            c.user.say("zav3ctl: restoring section " + CommandTexts::sectionAddress(at) +
                       " failed: " + *problem + "; restored before it: " + addressList(restored) +
                       matchedSoFar() + "; not restored: " + addressesOf(toWrite, k));
            return ExitPhoneFailed;
        }
        restored.push_back(at);
        left.push_back(leftHolding(at, data));
    }
    closeAfter(toWrite.size(), true);
    c.user.say("Restored " + sectionCount(restored.size()) + ", " + std::to_string(matched.size()) +
               " already matched; restored: " + addressList(restored));
    return ExitSuccess;
}
