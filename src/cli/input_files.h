#pragma once

#include "platform/file_io.h"

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

// Files that zav3ctl reads are plain files: a device or a pipe could be endless, change between
// two reads, or never answer. Each raises a ZavError naming the file, for exit status 3.

// The first maxBytes of a regular file, or of standard input for "-"; from standard input the
// length counts at most one byte past maxBytes (enough to tell that it is too long).
FilePrefix readInputFile(const std::string& path, std::size_t maxBytes, std::istream& in);

// The most a settings file may hold: far more than the manager ever writes.
inline constexpr std::size_t SettingsFileLimit = 64 * 1024;

// A settings file's lines, read once; a file that is not regular or holds more than the limit is
// refused.
std::vector<std::string> readSettingsLines(const std::string& path);

// Raises unless the path names a regular file (through links).
void requireRegularFile(const std::string& path);
