#pragma once

#include <string>
#include <vector>

// The files zav3ctl keeps as text (a backup's manifest, the history's journal) have one record a
// line, its fields separated by tabs.

// The fields of a line, split at every tab; a line without one is a single field.
std::vector<std::string> tabFields(const std::string& line);

// Whether the text is a SHA-256 digest as these files write it: 64 lower-case hex digits.
bool isSha256Hex(const std::string& text);
