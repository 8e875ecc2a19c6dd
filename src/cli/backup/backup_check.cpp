#include "cli/backup/backup_check.h"

#include "cli/backup/backup_folder.h"
#include "cli/backup/checksum_line.h"
#include "cli/input_files.h"
#include "cli/printable_text.h"
#include "platform/path_text.h"
#include "platform/sha256.h"
#include "platform/zav_error.h"

#include <algorithm>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

// A file of the backup as read: missing, there but unreadable (mode 000, a folder in its place),
// or its first bytes and whole length.
struct FileRead {
    enum class State { Read, Missing, Unreadable };
    State state = State::Missing;
    std::string why; // for an unreadable file, a sentence's end
    std::uint64_t length = 0;
    Bytes bytes;
};

FileRead readUpTo(const fs::path& file, std::size_t limit) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found)
        return {};
    if (error)
        return {FileRead::State::Unreadable, " (" + error.message() + ")", 0, {}};
    if (status.type() != fs::file_type::regular)
        return {FileRead::State::Unreadable, " (it is not a regular file)", 0, {}};
    try {
        const FilePrefix read = readFilePrefix(pathText(file), limit);
        return {FileRead::State::Read, "", read.fileLength, read.bytes};
    } catch (const ZavError&) {
        return {FileRead::State::Unreadable, "", 0, {}};
    }
}

std::string shown(const fs::path& file) {
    return printableText(pathText(file));
}

// Why a file that is not there as read cannot be checked; nothing when it was read.
std::optional<std::string> unread(const fs::path& file, const FileRead& read) {
    switch (read.state) {
    case FileRead::State::Read:
        return std::nullopt;
    case FileRead::State::Missing:
        return shown(file) + " is missing";
    case FileRead::State::Unreadable:
        break;
    }
    return shown(file) + " cannot be read" + read.why;
}

// SHA256SUMS must be there, list exactly the backup's files (each section file of the manifest
// and the manifest itself) once each, and match every one of them, so that `sha256sum -c`
// checks the whole backup. `expected` is empty when the manifest could not be read: then only
// the listed files are checked.
void checkChecksums(const fs::path& folder, const std::vector<std::string>& expected,
                    std::vector<std::string>& problems) {
    const fs::path sums = folder / ChecksumFileName;
    const FileRead list = readUpTo(sums, 1 << 20);
    if (const auto problem = unread(sums, list)) {
        problems.push_back(*problem);
        return;
    }
    if (list.length > list.bytes.size()) {
        problems.push_back(shown(sums) + " is longer than a backup's checksums can be");
        return;
    }
    const std::string text(list.bytes.begin(), list.bytes.end());
    const std::vector<std::string> lines = splitTextLines(text);
    if (lines.empty()) {
        problems.push_back(shown(sums) + " is empty");
        return;
    }
    std::set<std::string> listed;
    for (const std::string& line : lines) {
        // As sha256sum -c: comment and blank lines are passed over.
        if (line.empty() || line.rfind('#', 0) == 0)
            continue;
        const auto checksum = parseChecksumLine(line);
        // Only the backup's own files, beside the list: no path leads elsewhere.
        if (!checksum || checksum->name.find('/') != std::string::npos) {
            problems.push_back(shown(sums) + " holds a line that is no checksum");
            continue;
        }
        const std::string& name = checksum->name;
        if (!listed.insert(name).second) {
            problems.push_back(shown(sums) + " lists " + printableText(name) + " twice");
            continue;
        }
        if (!expected.empty() &&
            std::find(expected.begin(), expected.end(), name) == expected.end())
            problems.push_back(shown(sums) + " lists " + printableText(name) +
                               ", which is not a file of the backup");
        const fs::path file = folder / pathFromText(name);
        const FileRead read = readUpTo(file, 64u << 20);
        if (const auto problem = unread(file, read))
            problems.push_back(*problem);
        else if (read.length > read.bytes.size() ||
                 sha256Hex(read.bytes.data(), read.bytes.size()) != checksum->digest)
            problems.push_back(shown(file) + " does not match " + ChecksumFileName);
    }
    for (const std::string& name : expected) {
        if (listed.count(name) == 0)
            problems.push_back(shown(sums) + " does not list " + printableText(name));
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
    bool manifestRead = false;
    try {
        requireRegularFile(pathText(manifestPath));
        entries = parseManifest(readTextLines(pathText(manifestPath)));
        manifestRead = true;
    } catch (const ManifestError& error) {
        problems.push_back(shown(manifestPath) + " is damaged: " + printableText(error.text));
    } catch (const ZavError& error) {
        problems.push_back(printableText(error.what()));
    }
    std::vector<std::string> listed;
    for (const ManifestEntry& entry : entries)
        listed.push_back(backupFileName(entry.at));
    // Without a manifest to go by, every section file would pass for one it does not list.
    if (manifestRead) {
        for (const std::string& name : sectionFileNames(folder)) {
            if (std::find(listed.begin(), listed.end(), name) == listed.end())
                problems.push_back(shown(folder / name) + " is not in the manifest");
        }
    }
    for (const ManifestEntry& entry : entries) {
        const fs::path file = folder / backupFileName(entry.at);
        const FileRead read = readUpTo(file, static_cast<std::size_t>(entry.size) + 1);
        if (const auto problem = unread(file, read)) {
            problems.push_back(*problem);
            continue;
        }
        const std::string digest = sha256Hex(read.bytes.data(), read.bytes.size());
        if (read.length != static_cast<std::uint64_t>(entry.size) || digest != entry.sha256) {
            problems.push_back(shown(file) + " does not match the manifest (" +
                               std::to_string(read.length) + " bytes, " +
                               std::to_string(entry.size) + " expected" +
                               (digest != entry.sha256 ? ", another checksum" : "") + ")");
            continue;
        }
        checked.sections.emplace_back(entry, read.bytes);
    }
    if (manifestRead)
        listed.push_back(ManifestFileName);
    checkChecksums(folder, listed, problems);
    if (!problems.empty())
        checked.sections.clear();
    return checked;
}
