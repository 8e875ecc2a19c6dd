// zav3ctl's backup and restore: every section saved whole into a folder with a manifest of
// sizes and checksums, and written back after the whole folder has been checked against it.

#include "cli/backup_manifest.h"
#include "cli/cli_context.h"
#include "cli/exit_status.h"
#include "cli/section_listing.h"
#include "link/bridge_protocol.h"
#include "mod/size_check.h"
#include "platform/file_io.h"
#include "platform/message_captions.h"
#include "platform/sha256.h"
#include "platform/zav_error.h"
#include "sections/section_classification.h"
#include "shell/command_texts.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The mod's fixed sections: its PRG3 library, its UFIF2 library, its preferences.
constexpr SectionAddress FixedSections[] = {{2, 16}, {2, 17}, {2, 18}};
// With --all, every slot from 0 to 255 of these three groups is asked for, 768 sections in all.
// The ones found empty are skipped.
constexpr int AllGroups[] = {2, 17, 18};

std::string addressText(SectionAddress at) {
    return CommandTexts::sectionAddress(at.group, at.slot);
}

// The sections a backup asks for: the watched ranges and the fixed sections, or with --all
// every slot of the mod's three groups.
std::vector<SectionAddress> sectionsToSave(const CliContext& c) {
    std::vector<SectionAddress> sections;
    if (c.line.has("--all")) {
        for (const int group : AllGroups)
            for (int slot = 0; slot <= 255; ++slot)
                sections.push_back({group, slot});
        return sections;
    }
    // Without --all, the big group's watched slots come first, then the small group's. For
    // example, firstBig 10 with bigSlots 3 gives slots 10, 11 and 12.
    for (int slot = c.ranges.firstBig; slot < c.ranges.firstBig + c.ranges.bigSlots; ++slot)
        sections.push_back({BigGroup, slot});
    for (int slot = c.ranges.firstSmall; slot < c.ranges.firstSmall + c.ranges.smallSlots; ++slot)
        sections.push_back({SmallGroup, slot});
    // The search keeps a fixed section that a watched range already covers from being listed
    // twice, which would name it twice in the manifest.
    for (const SectionAddress fixed : FixedSections) {
        if (std::find(sections.begin(), sections.end(), fixed) == sections.end())
            sections.push_back(fixed);
    }
    return sections;
}

// What the probe would call the content, from its first bytes.
ManifestEntry describe(SectionAddress at, const Bytes& data) {
    // Data shorter than the header leaves the rest of the zero-filled array as zeros. `count`
    // tells the classifier how many bytes are real.
    std::array<std::uint8_t, SectionHeaderSize> header{};
    const std::size_t count = std::min(data.size(), header.size());
    std::copy_n(data.begin(), count, header.begin());
    const SectionClassification found = classifySectionHeader(header, static_cast<int>(count));
    return {at, static_cast<int>(data.size()), sha256Hex(data.data(), data.size()),
            kindName(found.kind), found.caption};
}

// Ends GBP mode on every way out of a backup's one period, errors included.
class GbpModePeriod {
public:
    explicit GbpModePeriod(const PhoneSession& session) : session_(session) {}
    // The destructor ends GBP mode whether the loop finishes, returns early on a failed read or
    // throws.
    ~GbpModePeriod() { session_.link.EndGBPMode(); }
    GbpModePeriod(const GbpModePeriod&) = delete;
    GbpModePeriod& operator=(const GbpModePeriod&) = delete;

private:
    const PhoneSession& session_;
};

// Reads one section whole at the size the phone reports; nothing for a section that is not
// there; false in `failed` when the phone did not give it whole.
std::optional<Bytes> saveOne(const PhoneSession& session, SectionAddress at, bool& failed) {
    const int size = session.link.GetNVMFileSize(at.group, at.slot);
    if (sizeMeansEmpty(size))
        return std::nullopt;
    // A size that is not empty but is negative, or above the bridge's transfer limit, is reported
    // as a failure rather than read.
    if (size < 0 || size > bridge::MaxTransfer) {
        session.user.message(CommandTexts::errorGettingSectionSize(at.group, at.slot),
                             ErrorCaption);
        failed = true;
        return std::nullopt;
    }
    // The buffer is exactly the reported size. A read returning any other count marks the backup
    // failed rather than saving a short file.
    Bytes data(static_cast<std::size_t>(size));
    const int read = session.link.ReadNVMFile(at.group, at.slot, data.data(), size);
    if (read != size) {
        session.user.message(CommandTexts::errorReadingSection(at.group, at.slot) + " (" +
                                 std::to_string(read) + " of " + std::to_string(size) + " bytes)",
                             ErrorCaption);
        failed = true;
        return std::nullopt;
    }
    return data;
}

// Without --yes and without a terminal there is no one to answer, so the command stops as a usage
// error before the phone is touched. Only "y", "Y" or "yes" agree; an empty line or end of input
// refuses.
bool confirmed(CliContext& c, std::size_t sections, const std::string& folder) {
    if (c.line.has("--yes"))
        return true;
    if (!c.inputIsTerminal)
        throw UsageError("restore replaces what the phone holds: give --yes when there is no "
                         "terminal to ask on");
    c.user.say("Write " + std::to_string(sections) + " sections from " + folder +
               " into the phone, replacing what they hold now? [y/N]");
    std::string answer;
    std::getline(c.in, answer);
    return answer == "y" || answer == "Y" || answer == "yes";
}

} // namespace

int runBackup(CliContext& c) {
    const fs::path folder = c.line.arguments[0];
    std::error_code error;
    // An existing path must be an empty directory, so a backup never mixes with other files. A
    // missing path is created below, parents included.
    if (fs::exists(folder, error) &&
        (!fs::is_directory(folder, error) || !fs::is_empty(folder, error)))
        throw UsageError("'" + folder.string() + "' is not a new or empty folder");
    const std::vector<SectionAddress> sections = sectionsToSave(c);
    fs::create_directories(folder, error);
    // An error from create_directories is not looked at directly. Whether the folder now exists
    // decides instead.
    if (!fs::is_directory(folder, error))
        throw ZavError(formatMessage(CannotCreateFileText, folder.string()));

    const PhoneSession session = c.phone();
    c.user.setQuiet(true);
    // GBP mode must be entered before the period object exists, since its destructor ends the mode
    // unconditionally.
    if (!enterGbpMode(session))
        return ExitPhoneFailed;
    std::vector<ManifestEntry> saved;
    {
        const GbpModePeriod period(session);
        for (const SectionAddress at : sections) {
            c.user.status("Saving section " + addressText(at) + "...");
            bool failed = false;
            const auto data = saveOne(session, at, failed);
            // A failed read stops at once. The section files already written stay, but no manifest
            // is written, as the message says.
            if (failed) {
                c.user.say("zav3ctl: the backup in " + folder.string() +
                           " is incomplete and has no manifest");
                return ExitPhoneFailed;
            }
            if (!data)
                continue;
            writeFileBytes((folder / backupFileName(at)).string(), data->data(), data->size());
            saved.push_back(describe(at, *data));
        }
    }
    // The manifest is written only after every section was read and the GBP mode period has
    // closed.
    writeTextLinesCrlf((folder / ManifestFileName).string(), manifestLines(saved));
    c.user.say("Saved " + std::to_string(saved.size()) + " sections in " + folder.string());
    return ExitSuccess;
}

int runRestore(CliContext& c) {
    const fs::path folder = c.line.arguments[0];
    std::vector<ManifestEntry> entries;
    try {
        // Only a ManifestError is reported here. A ZavError from reading the file passes to the
        // caller.
        entries = parseManifest(readTextLines((folder / ManifestFileName).string()));
    } catch (const ManifestError& error) {
        c.user.say("zav3ctl: " + (folder / ManifestFileName).string() +
                   " is damaged: " + error.text);
        return ExitFileFailed;
    }
    // Every file is checked before anything is sent: a damaged backup is never half restored.
    std::vector<Bytes> contents;
    for (const ManifestEntry& entry : entries) {
        const std::string file = (folder / backupFileName(entry.at)).string();
        // Each file is read up to the bridge's transfer limit, but its whole length is still
        // compared with the entry, so a longer file is refused rather than cut.
        const FilePrefix read = readFilePrefix(file, static_cast<std::size_t>(bridge::MaxTransfer));
        const std::string digest = sha256Hex(read.bytes.data(), read.bytes.size());
        if (read.fileLength != static_cast<std::uint64_t>(entry.size) || digest != entry.sha256) {
            c.user.say("zav3ctl: " + file + " does not match the manifest (" +
                       std::to_string(read.fileLength) + " bytes, " + std::to_string(entry.size) +
                       " expected" + (digest != entry.sha256 ? ", another checksum" : "") +
                       "); nothing was written");
            return ExitFileFailed;
        }
        contents.push_back(read.bytes);
    }
    // The question comes only after every file has matched, so a refusal or a damaged file both
    // leave the phone untouched.
    if (!confirmed(c, entries.size(), folder.string())) {
        c.user.say("Nothing was written.");
        return ExitUsage;
    }

    const PhoneSession session = c.phone();
    c.user.setQuiet(true);
    std::string restored;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SectionAddress at = entries[i].at;
        c.user.status("Restoring section " + addressText(at) + "...");
        const Bytes& data = contents[i];
        // The count verifiedWrite returns is compared with the manifest's size. Any other count
        // stops the restore, and the message lists the sections already written, in order.
        if (verifiedWrite(session, at.group, at.slot, data.data(), static_cast<int>(data.size())) !=
            entries[i].size) {
            c.user.say("zav3ctl: restoring section " + addressText(at) + " failed; restored " +
                       (restored.empty() ? "none before it" : "before it: " + restored));
            return ExitPhoneFailed;
        }
        // `restored` grows only after a write succeeds, so on failure it names exactly the
        // sections written before the failing one.
        restored += (restored.empty() ? "" : ", ") + addressText(at);
    }
    c.user.say("Restored " + std::to_string(entries.size()) + " sections" +
               (restored.empty() ? "" : ": " + restored));
    return ExitSuccess;
}
