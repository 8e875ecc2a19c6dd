#include "windows_serial_port.h"

#include "line_frame.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

using Clock = LinePort::Clock;

// The longest single wait inside ReadFile or WriteFile; the caller's deadline is checked
// between them, so no call outlasts its deadline by more than this.
constexpr DWORD SliceMs = 50;
// What one ReadFile or WriteFile is given at most.
constexpr std::size_t MaxSlice = 65536;

DWORD millisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(left, SliceMs));
}

class WindowsSerialPort : public LinePort {
public:
    explicit WindowsSerialPort(HANDLE handle) : handle_(handle) {}
    ~WindowsSerialPort() override { CloseHandle(handle_); }
    WindowsSerialPort(const WindowsSerialPort&) = delete;
    WindowsSerialPort& operator=(const WindowsSerialPort&) = delete;

    bool send(const std::uint8_t* data, std::size_t size, Clock::time_point deadline) override {
        std::size_t sent = 0;
        while (sent < size) {
            DWORD written = 0;
            const DWORD slice = static_cast<DWORD>(std::min(size - sent, MaxSlice));
            if (!WriteFile(handle_, data + sent, slice, &written, nullptr))
                return false;
            sent += written;
            if (sent < size && Clock::now() >= deadline)
                return false;
        }
        return true;
    }

    long receive(std::uint8_t* data, std::size_t size, Clock::time_point deadline) override {
        // The timeouts make ReadFile answer with what has come, once anything has, or with
        // nothing after a slice; an empty answer is not an end of the line.
        for (;;) {
            const DWORD wait = millisecondsUntil(deadline);
            if (wait == 0)
                return 0;
            if (!setReadWait(wait))
                return -1;
            DWORD got = 0;
            const DWORD slice = static_cast<DWORD>(std::min(size, MaxSlice));
            if (!ReadFile(handle_, data, slice, &got, nullptr))
                return -1;
            if (got > 0)
                return static_cast<long>(got);
        }
    }

    void discardInput() override { PurgeComm(handle_, PURGE_RXCLEAR | PURGE_RXABORT); }

    bool configure() {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        if (!GetCommState(handle_, &dcb))
            return false;
        dcb.BaudRate = line::LineBaud;
        dcb.ByteSize = 8;
        dcb.Parity = NOPARITY;
        dcb.StopBits = ONESTOPBIT;
        dcb.fBinary = TRUE;
        dcb.fParity = FALSE;
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        dcb.fNull = FALSE;
        dcb.fAbortOnError = FALSE;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        return SetCommState(handle_, &dcb) && setReadWait(SliceMs);
    }

private:
    // Reads answer at once with what is there, else wait up to `wait` for the first byte;
    // a write may take a slice per byte and a second more.
    bool setReadWait(DWORD wait) {
        if (wait == readWait_)
            return true;
        COMMTIMEOUTS timeouts{};
        timeouts.ReadIntervalTimeout = MAXDWORD;
        timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
        timeouts.ReadTotalTimeoutConstant = wait;
        timeouts.WriteTotalTimeoutMultiplier = 1;
        timeouts.WriteTotalTimeoutConstant = 1000;
        if (!SetCommTimeouts(handle_, &timeouts))
            return false;
        readWait_ = wait;
        return true;
    }

    HANDLE handle_;
    DWORD readWait_ = 0;
};

} // namespace

std::unique_ptr<LinePort> openWindowsSerialPort(int port) {
    if (port < 1 || port > 255)
        return nullptr;
    const std::wstring name = L"\\\\.\\COM" + std::to_wstring(port);
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    auto opened = std::make_unique<WindowsSerialPort>(handle);
    if (!opened->configure())
        return nullptr;
    PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
    return opened;
}
