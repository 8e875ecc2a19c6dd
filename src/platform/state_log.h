#pragma once

#include <cstdint>
#include <string>

// The program's log in the user's state folder, for what a program started from a desktop menu
// cannot say on a terminal: <state folder>/zav3manager/zav3manager.log.
std::string programLogPath();

// The most a log holds: an entry that would take it past this size first moves it aside to
// "<log>.1" (replacing an older one), so the two together never hold more than twice this,
// however often the program fails.
inline constexpr std::uintmax_t LogSizeLimit = 256 * 1024;

// Appends one entry, the text headed by the local date and time, creating the log's folder when
// it is missing. A log that cannot be written is left as it is: the answer is false and nothing
// is thrown, since a log must never stop the program.
bool appendLogEntry(const std::string& logPath, const std::string& text,
                    std::uintmax_t sizeLimit = LogSizeLimit);

// The log of one program: entries headed by the program's name, since both programs keep one
// log. An empty path keeps nothing (a program under test, or one that logs elsewhere).
struct ProgramLog {
    std::string path;
    std::string program; // "zav3ctl", "zav3manager"

    // Appends "<program>: <text>" as one entry; false when nothing was written.
    bool add(const std::string& text) const;
};

// The text with every control character written as \xNN, so that a file name holding a line
// break or a terminal's escape can neither forge a line of a report nor upset a terminal. Other
// bytes, UTF-8 included, stay as they are.
std::string escapeControlCharacters(const std::string& text);
