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

// Creates (or replaces) the file with exactly these bytes, whole or not at all, without changing
// what the file is or who may write it:
// - the bytes go to a new file beside it, which takes the old one's owner, group and permissions
//   and replaces it only once complete, so a failed write (a full disk, say) leaves the old file
//   as it was and no part of the new one;
// - a file the user may not write (one without any write permission, even for an administrator)
//   is refused;
// - where no such new file can be made (a folder that takes no new file, a file with other hard
//   links, one whose owner or group a new file cannot have), the file itself is written over, so
//   its links, owner and group stay;
// - a symbolic link is written through to the file it names;
// - a pipe or a device (/dev/fd/N, a FIFO) is written through the path as given, opened without
//   waiting: a FIFO that nobody reads is refused at once.
// Raises "Cannot create file <path>", with the system's reason (ZavError::reason) when it gave one.
void writeFileBytes(const std::string& path, const std::uint8_t* data, std::size_t length);

// A text file as lines; a line ends at CR, LF or CR LF. Only a regular file is read. Raises
// "Cannot open file <path>".
std::vector<std::string> readTextLines(const std::string& path);

// Splits a text into lines the same way.
std::vector<std::string> splitTextLines(const std::string& text);

// The lines as one text, each line ending in CR LF.
std::string crlfText(const std::vector<std::string>& lines);

// Creates (or replaces) the file, each line ending in CR LF, as writeFileBytes does. Raises
// "Cannot create file <path>".
void writeTextLinesCrlf(const std::string& path, const std::vector<std::string>& lines);

// Rewrites an existing file itself, as writeFileBytes does where no new file can take its place:
// a full disk is found before the old bytes are touched where the system can tell, but otherwise
// not whole-or-nothing. Raises "Cannot create file <path>".
void overwriteFileInPlace(const std::string& path, const std::string& bytes);

// The file a path finally names, through any symbolic links, so that a write replaces the
// linked file and leaves the link itself in place.
std::string finalLinkTarget(const std::string& path);

extern const char* const CannotOpenFileText;   // "Cannot open file %s"
extern const char* const CannotCreateFileText; // "Cannot create file %s"
