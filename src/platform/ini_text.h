#pragma once

#include <optional>
#include <string>
#include <vector>

// The lines of a Windows-style INI file, read and changed one key at a time the way the system's
// profile functions do it: section and key names match without regard to case, blanks around
// names and values do not count, and every line that is not the key being written stays as it
// was.

// The value of the key in the first section of the name (a later one is never read), without
// the quotes around a quoted value, as the profile functions read it; nothing when either is
// missing.
std::optional<std::string> iniValue(const std::vector<std::string>& lines,
                                    const std::string& section, const std::string& key);

// Sets the key to the value: its line is replaced where the key already is, a new line is added
// after the section's last entry where it is not, and a new section goes at the end.
void setIniValue(std::vector<std::string>& lines, const std::string& section,
                 const std::string& key, const std::string& value);
