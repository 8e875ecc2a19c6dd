/*
 * Wraps a terminal device opened without blocking as a LinePort. send and receive first try write
 * or read, and only when the descriptor cannot go on do they poll for readiness, in slices of at
 * most a second, until the deadline. openTerminalLinePort opens the device in raw mode and hands
 * the descriptor to the port, which closes it when destroyed.
 */
#include "terminal_line_port.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = LinePort::Clock;

// Milliseconds left, clamped to 0..1000. A deadline 2500 ms away gives 1000 and one already past
// gives 0, so each poll waits at most a second before the loop checks the deadline again.
int millisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1000));
}

class TerminalLinePort : public LinePort {
public:
    explicit TerminalLinePort(int fd) : fd_(fd) {}
    ~TerminalLinePort() override { close(fd_); }
    TerminalLinePort(const TerminalLinePort&) = delete;
    TerminalLinePort& operator=(const TerminalLinePort&) = delete;

    bool send(const std::uint8_t* data, std::size_t size, Clock::time_point deadline) override {
        while (size > 0) {
            const ssize_t put = write(fd_, data, size);
            if (put > 0) {
                data += put;
                size -= static_cast<std::size_t>(put);
                continue;
            }
            // EAGAIN, EINTR or a write of zero bytes go on to wait; any other error ends the send.
            if (put < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            const int wait = millisecondsUntil(deadline);
            if (wait == 0)
                return false;
            pollfd waiting{fd_, POLLOUT, 0};
            poll(&waiting, 1, wait);
        }
        return true;
    }

    // Returns the number of bytes read, 0 when the deadline passes with nothing, or -1 when the
    // line has ended or failed.
    long receive(std::uint8_t* data, std::size_t size, Clock::time_point deadline) override {
        for (;;) {
            const ssize_t got = read(fd_, data, size);
            if (got > 0)
                return static_cast<long>(got);
            // A terminal whose other side has gone reads as its end, or fails with EIO.
            if (got == 0 || (errno != EAGAIN && errno != EINTR))
                return -1;
            const int wait = millisecondsUntil(deadline);
            if (wait == 0)
                return 0;
            pollfd waiting{fd_, POLLIN, 0};
            poll(&waiting, 1, wait);
        }
    }

    void discardInput() override { tcflush(fd_, TCIFLUSH); }

private:
    int fd_;
};

} // namespace

std::unique_ptr<LinePort> openTerminalLinePort(const std::string& device) {
    // Non-blocking, so read and write return EAGAIN instead of holding past a deadline; O_NOCTTY
    // keeps the device from becoming the process's controlling terminal.
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    termios settings{};
    if (tcgetattr(fd, &settings) == 0) {
        cfmakeraw(&settings);
        tcsetattr(fd, TCSANOW, &settings);
    }
    return std::make_unique<TerminalLinePort>(fd);
}
