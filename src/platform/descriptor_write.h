#pragma once

#include <cstddef>
#include <string>

// Writing to an open file descriptor (POSIX only).

// Writes every byte, going on after a signal interrupts the write. False, with errno set (EIO
// when the system wrote nothing and said no more), when not every byte could be written.
bool writeAllTo(int fd, const char* data, std::size_t length);

inline bool writeAllTo(int fd, const std::string& text) {
    return writeAllTo(fd, text.data(), text.size());
}
