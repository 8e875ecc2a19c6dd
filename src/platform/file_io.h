#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The first bytes of a file, up to a limit, and the whole file's length.
struct FilePrefix {
    Bytes bytes;
    std::uint64_t fileLength = 0;
};

// Reads at most maxBytes from the start of the file. Only a regular file is read: a device, a
// pipe or a folder has no length to check and may never end. Raises "Cannot open file <path>".
FilePrefix readFilePrefix(const std::string& path, std::size_t maxBytes);

// Creates (or replaces) the file with exactly these bytes, whole or not at all: they go to a new
// file beside it, which replaces the old one only once complete, so a failed write (a full disk,
// say) leaves the old file as it was and no part of the new one. A symbolic link is written
// through, and a file that was there keeps its permissions. A device (or anything else that is
// not a regular file or a folder) is written directly. Raises "Cannot create file <path>".
void writeFileBytes(const std::string& path, const std::uint8_t* data, std::size_t length);

// A text file as lines; a line ends at CR, LF or CR LF. Only a regular file is read. Raises
// "Cannot open file <path>".
std::vector<std::string> readTextLines(const std::string& path);

// Splits a text into lines the same way.
std::vector<std::string> splitTextLines(const std::string& text);

// The lines as one text, each line ending in CR LF.
std::string crlfText(const std::vector<std::string>& lines);

// Creates (or replaces) the file, each line ending in CR LF, whole or not at all as
// writeFileBytes does. Raises "Cannot create file <path>".
void writeTextLinesCrlf(const std::string& path, const std::vector<std::string>& lines);

// Rewrites an existing file in place, for a folder that takes no new file: not whole-or-nothing.
// Raises "Cannot create file <path>".
void overwriteFileInPlace(const std::string& path, const std::string& bytes);

// The file a path finally names, through any symbolic links, so that a write replaces the
// linked file and leaves the link itself in place.
std::string finalLinkTarget(const std::string& path);

extern const char* const CannotOpenFileText;   // "Cannot open file %s"
extern const char* const CannotCreateFileText; // "Cannot create file %s"
