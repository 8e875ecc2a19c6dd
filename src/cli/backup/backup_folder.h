#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A backup's folder. While a backup runs, a marker file says that the folder is not yet a
// backup; it goes only once every section file and the manifest are in place. So a backup that
// was stopped (a failure, Ctrl-C, a crash) never passes for complete, and the same backup can be
// run again into the same folder.

// The backup folder a command line names. Raises UsageError for an empty name, which would
// otherwise be taken for the current folder.
std::filesystem::path backupFolderArgument(const std::string& text, const std::string& command);

// Makes the folder ready: a new or empty folder, or one that a stopped backup left (what that
// backup wrote is removed; anything else stays). Marks it incomplete. Raises UsageError for a
// folder that holds anything else, and ZavError when it cannot be made or marked.
void startBackupFolder(const std::filesystem::path& folder);

// Removes the marker, once the manifest is in place. Raises ZavError when it cannot.
void finishBackupFolder(const std::filesystem::path& folder);

// Whether a stopped backup left the folder.
bool isIncompleteBackup(const std::filesystem::path& folder);

// The names of the section files in the folder ("18-09.bin"), sorted.
std::vector<std::string> sectionFileNames(const std::filesystem::path& folder);
