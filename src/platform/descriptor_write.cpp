/*
 * Writes a buffer to a descriptor in as many system calls as it takes.
 */
#include "platform/descriptor_write.h"

#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

bool writeAllTo(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        // A partial write, say 3 of 10 bytes, moves on to the fourth byte with 7 left.
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}
