#pragma once

#include <cstddef>
#include <string>

// How a file is written, once for each kind of system (file_write_posix.cpp,
// file_write_windows.cpp); file_io.h holds what the rest of the program calls.

// Writes the file whole or not at all without changing what it is or who may write it; see
// writeFileBytes in file_io.h. Raises "Cannot create file <path>" with the system's reason.
void writeWholeFile(const std::string& path, const char* data, std::size_t length);

// Writes over an existing file itself, as writeWholeFile does where no new file can take its
// place. Raises "Cannot create file <path>" with the system's reason.
void writeFileInPlace(const std::string& path, const char* data, std::size_t length);

// Shared by both systems.

// Raises "Cannot create file <shownPath>", carrying why (empty when the system did not say).
[[noreturn]] void cannotCreate(const std::string& shownPath, const std::string& reason);

// The system's words for an errno value ("No space left on device"); empty for 0.
std::string systemReason(int error);

// A name for a new file beside the target, one that no other write of ours picks at once.
std::string stagingName(const std::string& target, unsigned long process, int attempt);

// How many new names a write tries before it gives up: a name left by a write that was killed
// half-way is passed over, not reused.
inline constexpr int StagingAttempts = 8;
