// zav3ctl's backup: every section saved whole into a folder with a manifest of sizes and
// checksums, and SHA256SUMS beside them.

#include "cli/backup/backup_check.h"
#include "cli/backup/backup_folder.h"
#include "cli/backup/backup_manifest.h"
#include "cli/cli_context.h"
#include "cli/commands/section_listing.h"
#include "cli/exit_status.h"
#include "cli/interrupts.h"
#include "cli/printable_text.h"
#include "link/gbp_mode_period.h"
#include "mod/preferences_record.h"
#include "mod/prg3_library_text.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/sha256.h"
#include "platform/zav_error.h"
#include "sections/section_classification.h"
#include "shell/command_texts.h"
#include "transfer/whole_section_read.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The mod's fixed sections: its PRG3 library, its UFIF2 library, its preferences.
constexpr SectionAddress FixedSections[] = {{Prg3LibraryGroup, Prg3LibrarySlot},
                                            {DefaultLibraryGroup, DefaultLibrarySlot},
                                            {PreferencesGroup, PreferencesSlot}};
// With --all, these three groups of 256 slots each give 768 addresses to try.
constexpr int AllGroups[] = {2, 17, 18};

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
    // Half-open range: firstBig 10 with bigSlots 3 gives slots 10, 11 and 12.
    for (int slot = c.ranges.firstBig; slot < c.ranges.firstBig + c.ranges.bigSlots; ++slot)
        sections.push_back({BigGroup, slot});
    for (int slot = c.ranges.firstSmall; slot < c.ranges.firstSmall + c.ranges.smallSlots; ++slot)
        sections.push_back({SmallGroup, slot});
    // A fixed section that is already in a watched range is not added again, so it is not read
    // twice and its file is not written twice.
    for (const SectionAddress fixed : FixedSections) {
        if (std::find(sections.begin(), sections.end(), fixed) == sections.end())
            sections.push_back(fixed);
    }
    return sections;
}

// What the probe would call the content, from its first bytes.
ManifestEntry describe(SectionAddress at, const Bytes& data) {
    // The header is zero-filled, so a section shorter than SectionHeaderSize still fills the
    // array; count tells the classifier how many bytes are real.
    std::array<std::uint8_t, SectionHeaderSize> header{};
    const std::size_t count = std::min(data.size(), header.size());
    std::copy_n(data.begin(), count, header.begin());
    const SectionClassification found = classifySectionHeader(header, static_cast<int>(count));
    return {at, static_cast<int>(data.size()), sha256Hex(data.data(), data.size()),
            kindName(found.kind), found.caption};
}

// SHA256SUMS beside the files, so that `sha256sum -c` checks a backup with no zav3ctl at hand.
void writeChecksums(const fs::path& folder, const std::vector<ManifestEntry>& saved,
                    const std::string& manifest) {
    // The section files come in saved order and the manifest comes last, each with its SHA-256 in
    // hex.
    std::vector<std::pair<std::string, std::string>> digests;
    for (const ManifestEntry& entry : saved)
        digests.emplace_back(backupFileName(entry.at), entry.sha256);
    // The manifest is hashed in the CRLF form that crlfText gives, the same line ending its file
    // is written with, so `sha256sum -c` compares like with like.
    digests.emplace_back(
        ManifestFileName,
        sha256Hex(reinterpret_cast<const std::uint8_t*>(manifest.data()), manifest.size()));
    const std::string text = checksumText(digests);
    writeFileBytes(pathText(folder / ChecksumFileName),
                   reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// What a backup stopped half-way says: how far it got, and that the folder is no backup yet.
std::string stoppedBackupText(const fs::path& folder, std::size_t saved) {
    // Running the backup again works because startBackupFolder accepts a folder that still carries
    // the incomplete marker.
    return "zav3ctl: the backup in " + printableText(pathText(folder)) + " is incomplete (" +
           sectionCount(saved) +
           " saved) and has no manifest; run the same backup into the "
           "same folder again";
}

} // namespace

// The folder is prepared and marked before the phone is touched, and the marker is removed only
// after the manifest and SHA256SUMS are written. Every early return leaves the marker in place, so
// a stopped backup never looks complete.
int runBackup(CliContext& c) {
    const fs::path folder = backupFolderArgument(c.line.arguments[0], c.line.command);
    const std::vector<SectionAddress> sections = sectionsToSave(c);
    startBackupFolder(folder);

    const PhoneSession session = c.session();
    c.user.setQuiet(true);
    const InterruptDeferral deferral;
    auto period = enterGbpMode(session);
    if (!period)
        return ExitPhoneFailed;
    std::vector<ManifestEntry> saved;
    for (const SectionAddress at : sections) {
        // The interrupt is checked only between sections, so a section file already being written
        // is finished before the backup stops.
        if (interruptSignal() != 0) {
            c.user.say("zav3ctl: interrupted. " + stoppedBackupText(folder, saved.size()));
            return interruptedStatus();
        }
        c.user.status("Saving section " + CommandTexts::sectionAddress(at) + "...");
        const WholeSection section = readWholeSectionDuring(*period, at);
        // A failed read stops the whole backup. A missing section is only skipped: it gets no file
        // and no manifest line.
        if (section.found == WholeSection::Found::Failed) {
            c.user.say(stoppedBackupText(folder, saved.size()));
            return ExitPhoneFailed;
        }
        if (section.found == WholeSection::Found::Missing)
            continue;
        try {
            writeFileBytes(pathText(folder / backupFileName(at)), section.bytes.data(),
                           section.bytes.size());
        } catch (const ZavError& error) {
            // A section file that cannot be written ends the backup with the file-failure status,
            // not the phone-failure one.
            c.user.say("zav3ctl: " + textWithReason(error));
            c.user.say(stoppedBackupText(folder, saved.size()));
            return ExitFileFailed;
        }
        // An entry is recorded only after its file is written, so the manifest names only files
        // that are on disk.
        saved.push_back(describe(at, section.bytes));
    }
    // GBP mode ends once every read is done; the remaining steps touch only the folder.
    period->end();
    const std::vector<std::string> manifest = manifestLines(saved, c.linkText());
    writeTextLinesCrlf(pathText(folder / ManifestFileName), manifest);
    writeChecksums(folder, saved, crlfText(manifest));
    finishBackupFolder(folder);
    c.user.say("Saved " + sectionCount(saved.size()) + " in " + printableText(pathText(folder)));
    return ExitSuccess;
}
