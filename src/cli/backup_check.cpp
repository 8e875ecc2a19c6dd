/*
 * Checks a backup folder without the phone. It parses the manifest, reports section files the
 * manifest does not list, and reads each listed file to compare its length and SHA-256 with its
 * entry. It then checks any SHA256SUMS file line by line. Every problem is collected as a line of
 * text rather than stopping at the first. The sections' bytes are handed back only when there is
 * no problem at all, so a caller gets either a whole checked backup or nothing to write.
 */
#include "cli/backup_check.h"

#include "cli/backup_folder.h"
#include "cli/input_files.h"
#include "cli/printable_text.h"
#include "platform/sha256.h"
#include "platform/zav_error.h"

#include <algorithm>
#include <map>

namespace fs = std::filesystem;

namespace {

struct FileRead {
    bool readable = false;
    std::uint64_t length = 0;
    Bytes bytes;
};

// Reads at most `limit` bytes but reports the file's whole length, so a caller can tell a longer
// file by length being greater than bytes.size(). Any ZavError, such as the path not being a
// regular file, becomes readable == false.
FileRead readUpTo(const fs::path& file, std::size_t limit) {
    try {
        requireRegularFile(file.string());
        const FilePrefix read = readFilePrefix(file.string(), limit);
        return {true, read.fileLength, read.bytes};
    } catch (const ZavError&) {
        return {};
    }
}

std::string shown(const fs::path& file) { return printableText(file.string()); }

// The SHA256SUMS lines as file name and digest; a line of another form is a problem.
void checkChecksums(const fs::path& folder, std::vector<std::string>& problems) {
    const fs::path sums = folder / ChecksumFileName;
    std::error_code error;
    if (!fs::exists(sums, error))
        return;
    // The limit is 1 << 20, which is 1 MiB. A longer list fails the length test below and is
    // reported as unreadable.
    const FileRead list = readUpTo(sums, 1 << 20);
    if (!list.readable || list.length > list.bytes.size()) {
        problems.push_back(shown(sums) + " cannot be read");
        return;
    }
    const std::string text(list.bytes.begin(), list.bytes.end());
    for (const std::string& line : splitTextLines(text)) {
        // Only the text-mode form is accepted here: 64 characters, two spaces, then a name of at
        // least one character with no '/'. "DIGEST *NAME" and the tagged form count as lines that
        // are no checksum.
        const bool wellFormed = line.size() > 66 && line.compare(64, 2, "  ") == 0 &&
                                line.find('/') == std::string::npos;
        if (!wellFormed) {
            problems.push_back(shown(sums) + " holds a line that is no checksum");
            continue;
        }
        const fs::path file = folder / line.substr(66);
        // Files named in SHA256SUMS are read up to 64 MiB. A longer one fails the length test and
        // counts as not matching.
        const FileRead read = readUpTo(file, 64u << 20);
        if (!read.readable)
            problems.push_back(shown(file) + " is missing");
        else if (read.length > read.bytes.size() ||
                 sha256Hex(read.bytes.data(), read.bytes.size()) != line.substr(0, 64))
            problems.push_back(shown(file) + " does not match " + ChecksumFileName);
    }
}

} // namespace

std::string checksumText(const std::vector<std::pair<std::string, std::string>>& namedDigests) {
    std::string text;
    for (const auto& [name, digest] : namedDigests)
        text += digest + "  " + name + "\n";
    return text;
}

CheckedBackup checkBackup(const fs::path& folder) {
    CheckedBackup checked;
    auto& problems = checked.problems;
    if (isIncompleteBackup(folder))
        problems.push_back(shown(folder) + " holds a backup that was stopped before its end");
    const fs::path manifestPath = folder / ManifestFileName;
    std::vector<ManifestEntry> entries;
    try {
        requireRegularFile(manifestPath.string());
        entries = parseManifest(readTextLines(manifestPath.string()));
    } catch (const ManifestError& error) {
        problems.push_back(shown(manifestPath) + " is damaged: " + printableText(error.text));
    } catch (const ZavError& error) {
        problems.push_back(printableText(error.what()));
    }
    std::vector<std::string> listed;
    for (const ManifestEntry& entry : entries)
        listed.push_back(backupFileName(entry.at));
    for (const std::string& name : sectionFileNames(folder)) {
        if (std::find(listed.begin(), listed.end(), name) == listed.end())
            problems.push_back(shown(folder / name) + " is not in the manifest");
    }
    for (const ManifestEntry& entry : entries) {
        const fs::path file = folder / backupFileName(entry.at);
        // Reading one byte past the listed size lets an overlong file show: an entry of 100 bytes
        // reads up to 101, and a length of 101 or more fails the comparison.
        const FileRead read = readUpTo(file, static_cast<std::size_t>(entry.size) + 1);
        if (!read.readable) {
            problems.push_back(shown(file) + " is missing");
            continue;
        }
        const std::string digest = sha256Hex(read.bytes.data(), read.bytes.size());
        // The digest is of the bytes read, so a file of another length reports both sizes. The
        // message adds "another checksum" only when the digests also differ.
        if (read.length != static_cast<std::uint64_t>(entry.size) || digest != entry.sha256) {
            problems.push_back(shown(file) + " does not match the manifest (" +
                               std::to_string(read.length) + " bytes, " +
                               std::to_string(entry.size) + " expected" +
                               (digest != entry.sha256 ? ", another checksum" : "") + ")");
            continue;
        }
        checked.sections.emplace_back(entry, read.bytes);
    }
    checkChecksums(folder, problems);
    // Problems from stray files or SHA256SUMS clear the sections too, so callers never get a
    // backup that is only partly sound.
    if (!problems.empty())
        checked.sections.clear();
    return checked;
}
