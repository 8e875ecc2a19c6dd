#pragma once

#include "cli/backup/backup_manifest.h"
#include "platform/file_io.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// A backup folder checked without the phone: the manifest whole (its closing count there), every
// file it names there with its size and SHA-256, no section file it does not name, no marker of
// a stopped backup, and the SHA256SUMS file listing exactly the manifest's files and the manifest
// itself, once each, and matching every one.
struct CheckedBackup {
    std::vector<std::pair<ManifestEntry, Bytes>> sections; // in manifest order, when whole
    std::vector<std::string> problems;                      // one sentence each; none when whole
};

CheckedBackup checkBackup(const std::filesystem::path& folder);

// The checksum file a backup writes beside its files, in the form `sha256sum -c` reads.
inline constexpr const char* ChecksumFileName = "SHA256SUMS";

// Its lines: "<64 hex digits>  <file name>" for each file.
std::string checksumText(const std::vector<std::pair<std::string, std::string>>& namedDigests);
