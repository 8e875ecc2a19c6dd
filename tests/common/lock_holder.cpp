// Holds a lock as another program would, for the tests that need one held by another process:
//   lock_holder port FOLDER PORT NAME   the port's lock in that shared folder, for a program of
//                                       that name
//   lock_holder phone FOLDER PORT NAME  the port's lock of the emulated phone whose memory
//                                       folder that is
//   lock_holder device FOLDER DEVICE    the serial device's lock in that folder
// Prints "held" once it holds the lock (or "refused: ..." and ends with 1), then keeps it until
// its input ends or it is killed.

#include "link/port_lock.h"
#if !defined(_WIN32)
#include "platform/device_lock.h"
#endif

#include <cstdio>
#include <cstdlib>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif
#include <memory>
#include <string>

namespace {

// The port's lock, as the port or the emulated phone places it.
std::unique_ptr<PortLock> takePort(const std::string& kind, char** argv, std::string& refusal) {
    PortPlace place;
    LockFolders folders;
    if (kind == "phone")
        place.phoneFolder = argv[2];
    else
        folders.shared = argv[2];
    return PortLock::take(folders, std::atoi(argv[3]), argv[4], place, refusal);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
#if defined(_WIN32)
    // "held\n" as it is, not with the carriage return of a text stream.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const std::string kind = argv[1];
    std::unique_ptr<PortLock> port;
    std::string refusal;
#if defined(_WIN32)
    // Windows has no device locks.
    const bool device = false;
    if ((kind == "port" || kind == "phone") && argc == 5)
        port = takePort(kind, argv, refusal);
    else
        return 2;
#else
    std::unique_ptr<DeviceLock> device;
    if ((kind == "port" || kind == "phone") && argc == 5) {
        port = takePort(kind, argv, refusal);
    } else if (kind == "device" && argc == 4) {
        DeviceLock::Attempt attempt = DeviceLock::take(argv[2], argv[3]);
        device = std::move(attempt.lock);
        refusal = attempt.failure.empty() ? "held by another" : attempt.failure;
    } else {
        return 2;
    }
#endif
    if (!port && !device) {
        std::printf("refused: %s\n", refusal.c_str());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char c = 0;
    while (std::fread(&c, 1, 1, stdin) == 1) {
    }
    return 0;
}
