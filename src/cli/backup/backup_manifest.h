#pragma once

#include "sections/slot_map.h"

#include <cstddef>
#include <string>
#include <vector>

// The list of a backup's sections, kept in manifest.txt beside their files: one line per
// section, fields parted by tabs (section, size, SHA-256 of the file, kind, caption with its
// control characters escaped), after lines of comment that start with "#". Its last line counts
// the sections ("# end: 17 sections"), so a manifest cut short anywhere, even at a line's end, is
// known for one.
struct ManifestEntry {
    SectionAddress at;
    int size = 0;
    std::string sha256; // 64 lower-case hexadecimal digits
    std::string kind;   // "Empty", "Program", "Gif" or "Other"
    std::string caption;
    friend bool operator==(const ManifestEntry&, const ManifestEntry&) = default;
};

inline constexpr const char* ManifestFileName = "manifest.txt";

// "1 section", "17 sections".
std::string sectionCount(std::size_t sections);

// The file that holds a section's bytes: "18-09.bin".
std::string backupFileName(SectionAddress at);

// `link` ("LIBRARY on COMn", the way the sections came) is kept as a comment line, which a
// manifest of an earlier zav3ctl lacks.
std::vector<std::string> manifestLines(const std::vector<ManifestEntry>& entries,
                                       const std::string& link);

// Reads the lines back, captions with their control characters escaped as they are written now.
// A line that is no entry, a section named twice, or a manifest without its closing count (or
// with another count) is refused: the error's text says where and why.
struct ManifestError {
    std::string text;
};
std::vector<ManifestEntry> parseManifest(const std::vector<std::string>& lines);
