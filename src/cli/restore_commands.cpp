// zav3ctl's restore and its checks: a backup is checked whole without the phone before anything
// is sent; each section is then written and read back; a dry run only compares.

#include "cli/backup_check.h"
#include "cli/cli_context.h"
#include "cli/exit_status.h"
#include "cli/interrupts.h"
#include "cli/printable_text.h"
#include "cli/write_check.h"
#include "mod/verified_write.h"
#include "shell/command_texts.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A list of section addresses: "18-9, 18-10", or "none".
std::string addressList(const std::vector<SectionAddress>& sections) {
    // The text stays empty until a first address, which drives both the separator choice and the
    // "none" result.
    std::string text;
    for (const SectionAddress at : sections)
        text += (text.empty() ? "" : ", ") + CommandTexts::sectionAddress(at);
    // "none" is what the messages after a stop or a failure at the first section show.
    return text.empty() ? "none" : text;
}

// --yes skips the question. Without a terminal on standard input there is no one to answer, so a
// usage error is thrown instead. Only "y", "Y" or "yes" exactly count as yes; an empty line, end
// of input or any other answer is a no.
bool confirmed(CliContext& c, std::size_t sections, const std::string& folder) {
    if (c.line.has("--yes"))
        return true;
    if (!c.inputIsTerminal)
        throw UsageError("restore replaces what the phone holds: give --yes when there is no "
                         "terminal to ask on");
    c.out << "Write " << sections << " sections from " << printableText(folder)
          << " into the phone, replacing what they hold now? [y/N] " << std::flush;
    std::string answer;
    std::getline(c.in, answer);
    return answer == "y" || answer == "Y" || answer == "yes";
}

// Says every problem of a backup that cannot be restored.
bool sayProblems(CliContext& c, const CheckedBackup& backup, const std::string& ending) {
    for (const std::string& problem : backup.problems)
        c.user.say("zav3ctl: " + problem + ending);
    // The result tells the caller to stop; ending is added to each problem's line.
    return !backup.problems.empty();
}

// What the phone holds of each section of the backup, compared, changing nothing.
int dryRun(CliContext& c, const CheckedBackup& backup) {
    // Each section gets a line such as "18-9\tsame". Only a comparison that failed makes the
    // status ExitPhoneFailed; sections that differ or are missing leave it at ExitSuccess.
    const PhoneSession session = c.phone();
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
    }
    return failed ? ExitPhoneFailed : ExitSuccess;
}

} // namespace

// Checks the folder alone, without binding the phone; any problem ends with ExitPhoneFailed here.
int runVerify(CliContext& c) {
    const fs::path folder = c.line.arguments[0];
    const CheckedBackup backup = checkBackup(folder);
    if (sayProblems(c, backup, ""))
        return ExitPhoneFailed;
    c.out << printableText(folder.string()) << ": " << backup.sections.size()
          << " sections, every file as its manifest says\n";
    return ExitSuccess;
}

int runRestore(CliContext& c) {
    const fs::path folder = c.line.arguments[0];
    const CheckedBackup backup = checkBackup(folder);
    // The whole backup is checked before anything is asked or the phone is bound, so a backup with
    // any problem sends nothing.
    if (sayProblems(c, backup, "; nothing was written"))
        return ExitFileFailed;
    // --dry-run is taken before confirmation, so it never asks and ignores --yes.
    if (c.line.has("--dry-run"))
        return dryRun(c, backup);
    if (!confirmed(c, backup.sections.size(), folder.string())) {
        c.user.say("Nothing was written.");
        return ExitUsage;
    }

    const PhoneSession session = c.phone();
    c.user.setQuiet(true);
    // The deferral begins only after the confirmation and the phone session, so a stop while
    // asking or connecting ends the program as usual. From here a signal only sets the flag read
    // before each section, and a section already under way is written and checked first.
    const InterruptDeferral deferral;
    std::vector<SectionAddress> restored;
    // Lists the sections from index from to the end, that one included. For example, with three
    // sections and a stop seen at i = 1, the first is restored and the second and third are not.
    const auto notRestored = [&](std::size_t from) {
        std::vector<SectionAddress> rest;
        for (std::size_t j = from; j < backup.sections.size(); ++j)
            rest.push_back(backup.sections[j].first.at);
        return addressList(rest);
    };
    for (std::size_t i = 0; i < backup.sections.size(); ++i) {
        const auto& [entry, data] = backup.sections[i];
        const SectionAddress at = entry.at;
        // Checked before each section, never between a write and its check, so a stop falls only
        // between whole sections.
        if (interruptSignal() != 0) {
            c.user.say("zav3ctl: interrupted; restored: " + addressList(restored) +
                       "; not restored: " + notRestored(i));
            // 128 plus the signal's number, e.g. 130 for SIGINT (2).
            return interruptedStatus();
        }
        c.user.status("Restoring section " + CommandTexts::sectionAddress(at) + "...");
        verifiedWrite(session, at.group, at.slot, data.data(), static_cast<int>(data.size()));
        // The write's outcome is judged afterwards by writeProblem from the session and c.sent,
        // not by verifiedWrite's own return.
        if (const auto problem = writeProblem(session, c.sent, at)) {
            c.user.say("zav3ctl: restoring section " + CommandTexts::sectionAddress(at) +
                       " failed: " + *problem + "; restored before it: " + addressList(restored) +
                       "; not restored: " + notRestored(i));
            // The first failed section ends the restore; later sections are not touched.
            return ExitPhoneFailed;
        }
        restored.push_back(at);
    }
    c.user.say("Restored " + std::to_string(restored.size()) + " sections: " +
               addressList(restored));
    return ExitSuccess;
}
