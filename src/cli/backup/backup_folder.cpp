/*
 * Keeps a backup folder's state with a hidden marker file: startBackupFolder clears what a stopped
 * backup left and creates the marker, finishBackupFolder removes it, and isIncompleteBackup tests
 * for it. File names are classified by their shape, so the clearing touches only section files,
 * the manifest, the checksum list, the marker and staged ".part" files, and leaves anything else
 * alone. sectionFileNames lists the section files so that the check can compare them with the
 * manifest.
 */
#include "cli/backup/backup_folder.h"

#include "cli/backup/backup_check.h"
#include "cli/backup/backup_manifest.h"
#include "cli/exit_status.h"
#include "cli/printable_text.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/zav_error.h"

#include <algorithm>
#include <cctype>

namespace fs = std::filesystem;

namespace {

constexpr const char* IncompleteMarker = ".zav3ctl-backup-incomplete";

// Each number must be 2 or 3 digits: "18-09.bin" passes, while "18-9.bin" and "2-00.bin" fail.
// backupFileName pads to two digits, so it writes "02-00.bin".
bool isSectionFileName(const std::string& name) {
    const std::size_t dash = name.find('-');
    const auto digits = [&](std::size_t from, std::size_t to) {
        return to > from + 1 && to - from <= 3 &&
               std::all_of(name.begin() + static_cast<std::ptrdiff_t>(from),
                           name.begin() + static_cast<std::ptrdiff_t>(to),
                           [](unsigned char c) { return std::isdigit(c) != 0; });
    };
    // For names shorter than four characters, dot is 0 and the ".bin" comparison fails.
    const std::size_t dot = name.size() >= 4 ? name.size() - 4 : 0;
    return dash != std::string::npos && name.compare(dot, 4, ".bin") == 0 && dot > dash &&
           digits(0, dash) && digits(dash + 1, dot);
}

// What a backup itself writes: section files, the manifest, its checksums, and the hidden files
// its writes stage before they are renamed into place.
bool writtenByBackup(const std::string& name) {
    // A staged file is a dot name ending in ".part" with something in between; a bare ".part" is
    // not one.
    return isSectionFileName(name) || name == ManifestFileName || name == ChecksumFileName ||
           name == IncompleteMarker ||
           (name.front() == '.' && name.size() > 5 &&
            name.compare(name.size() - 5, 5, ".part") == 0);
}

} // namespace

fs::path backupFolderArgument(const std::string& text, const std::string& command) {
    // An empty name is refused before pathFromText turns it into a path.
    if (text.empty())
        throw UsageError(command + " needs the name of a backup folder, not an empty one");
    return pathFromText(text);
}

bool isIncompleteBackup(const fs::path& folder) {
    std::error_code error;
    // The error_code overload reports a folder it cannot inspect as not incomplete rather than
    // throwing.
    return fs::exists(folder / IncompleteMarker, error);
}

std::vector<std::string> sectionFileNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // Listing stops at the first error, so an unreadable folder yields no names.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = pathText(it->path().filename());
        if (isSectionFileName(name))
            names.push_back(name);
    }
    // Sorted so that problems about files outside the manifest are reported in a steady order.
    std::sort(names.begin(), names.end());
    return names;
}

void startBackupFolder(const fs::path& folder) {
    std::error_code error;
    const std::string shown = printableText(pathText(folder));
    // An existing folder is accepted only if it is a directory that is empty or still marked
    // incomplete.
    if (fs::exists(folder, error)) {
        if (!fs::is_directory(folder, error) ||
            (!fs::is_empty(folder, error) && !isIncompleteBackup(folder)))
            throw UsageError("'" + shown + "' is not a new or empty folder");
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string name = pathText(entry.path().filename());
            // The marker itself is kept while the rest is removed, so the folder stays marked
            // during the cleanup.
            if (writtenByBackup(name) && name != IncompleteMarker &&
                !fs::remove(entry.path(), error))
                throw ZavError("cannot remove " + printableText(pathText(entry.path())) +
                               " left by a stopped backup");
        }
    }
    // The error is not checked here; the is_directory test below decides whether the folder
    // exists.
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error))
        throw ZavError(formatMessage(CannotCreateFileText, shown));
    // The empty marker is written only once the folder exists.
    writeFileBytes(pathText(folder / IncompleteMarker), nullptr, 0);
}

void finishBackupFolder(const fs::path& folder) {
    std::error_code error;
    // A marker that is already gone counts as a failure, as does a removal that reports an error.
    if (!fs::remove(folder / IncompleteMarker, error) || error)
        throw ZavError("cannot remove " + printableText(pathText(folder / IncompleteMarker)));
}
