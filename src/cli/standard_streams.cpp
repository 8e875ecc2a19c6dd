/*
 * Implements standard input, output and error straight on descriptors 0, 1 and 2, and the start-up
 * step that puts the null device in place of any of them the program was started without. The
 * flags that step returns are what the buffers' `closed` arguments take: a buffer over a closed
 * stream raises on read or fails on write instead of using the null device behind it. Input reads
 * retry on EINTR and turn errors into ZavError. Output gathers bytes in a 64 KiB buffer that
 * writeOut empties on overflow, sync and destruction. On Windows a console gets UTF-16 text, and a
 * UTF-8 character split between two flushes is held back until the next one.
 */
#include "cli/standard_streams.h"

#include "platform/zav_error.h"

#include <cerrno>
#include <cstring>
#include <string>

#if defined(_WIN32)
#include "platform/path_text.h"

#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
long readSome(char* into, std::size_t n) {
    return _read(0, into, static_cast<unsigned>(n));
}
long writeSome(int descriptor, const char* from, std::size_t n) {
    return _write(descriptor, from, static_cast<unsigned>(n));
}

// The console a descriptor writes to, or none.
HANDLE consoleOf(int descriptor) {
    const HANDLE handle = GetStdHandle(descriptor == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// How many bytes at the end of the UTF-8 text start a character that goes on past it.
std::size_t cutOffBytes(const char* text, std::size_t length) {
    // Looks back at most three bytes for the start of the last character. For a text ending E2 82,
    // the first two bytes of a three-byte character, back 1 is a continuation byte and back 2
    // starts a character needing 3, so 2 bytes are cut off. For a text ending E2 82 AC, the start
    // at back 3 needs exactly 3, so nothing is cut off.
    for (std::size_t back = 1; back <= 3 && back <= length; ++back) {
        const auto byte = static_cast<unsigned char>(text[length - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: the start lies further back
        // An ASCII byte needs 1, never more than back, so a text ending in one is never cut.
        const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return needed > back ? back : 0;
    }
    return 0;
}

// The text as characters on the console; false when the console takes none.
bool writeToConsole(HANDLE console, const std::string& text) {
    const std::wstring wide = wideText(text);
    const wchar_t* from = wide.data();
    std::size_t left = wide.size();
    while (left > 0) {
        DWORD written = 0;
        // The console takes at most 16384 UTF-16 units a call, and the loop goes on from however
        // many it reports written.
        const DWORD chunk = static_cast<DWORD>(left < 16384 ? left : 16384);
        // A call that writes nothing counts as a failure, so the loop cannot spin forever.
        if (!WriteConsoleW(console, from, chunk, &written, nullptr) || written == 0)
            return false;
        from += written;
        left -= written;
    }
    return true;
}
#else
long readSome(char* into, std::size_t n) {
    return static_cast<long>(::read(0, into, n));
}
long writeSome(int descriptor, const char* from, std::size_t n) {
    return static_cast<long>(::write(descriptor, from, n));
}

bool isClosed(int descriptor) {
    // Only EBADF means the descriptor is not open; any other failure of the call does not count as
    // closed.
    return ::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
}
#endif

} // namespace

ClosedStandardStreams occupyClosedStandardStreams() {
    ClosedStandardStreams closed;
#if !defined(_WIN32)
    bool* flags[] = {&closed.input, &closed.output, &closed.error};
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        if (!isClosed(descriptor))
            continue;
        *flags[descriptor] = true;
        // The lowest free number is this one, the lower ones being open by now.
        const int opened = ::open("/dev/null", O_RDWR);
        // If the open fails, the descriptor stays closed, but its flag is still set, so the buffer
        // over it refuses all use.
        if (opened >= 0 && opened != descriptor) {
            ::dup2(opened, descriptor);
            ::close(opened);
        }
    }
#endif
    return closed;
}

StandardInputBuffer::int_type StandardInputBuffer::underflow() {
    // Bytes left from the last read are served before anything is read again.
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    // A closed input raises even though descriptor 0 now reads the null device, which would
    // otherwise pass for an empty input.
    if (closed_)
        throw ZavError("cannot read standard input: it is closed");
    long got = -1;
    do {
        got = readSome(buffer_, sizeof buffer_);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        throw ZavError(std::string("cannot read standard input: ") + std::strerror(errno));
    // Only a read of zero bytes is the real end of the input.
    if (got == 0)
        return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(*gptr());
}

StandardOutputBuffer::StandardOutputBuffer(bool closed, int descriptor)
    : closed_(closed), descriptor_(descriptor) {
#if defined(_WIN32)
    // A closed output gets no console handle, so writeOut reaches the closed branch before the
    // console one.
    console_ = closed ? nullptr : consoleOf(descriptor);
#endif
    setp(buffer_, buffer_ + sizeof buffer_);
}

StandardOutputBuffer::~StandardOutputBuffer() {
    writeOut();
}

bool StandardOutputBuffer::writeOut() {
    const char* from = pbase();
    const char* const end = pptr();
    // The put area is emptied before anything is written, so after a failure the buffered bytes
    // are dropped and later output cannot grow past the buffer.
    setp(buffer_, buffer_ + sizeof buffer_);
    // Once failed, every later flush reports failure without writing again.
    if (from == end || failed_)
        return !failed_;
    // Data for an output the program was started without is lost data, not nothing.
    if (closed_) {
        failed_ = true;
        return false;
    }
#if defined(_WIN32)
    if (console_) {
        // Example: E2 carried from the last flush plus new bytes 82 AC 41 gives E2 82 AC 41;
        // nothing is cut off, so all of it goes to the console and the carry is emptied.
        std::string text(carried_, carriedLength_);
        text.append(from, end);
        carriedLength_ = cutOffBytes(text.data(), text.size());
        std::memcpy(carried_, text.data() + text.size() - carriedLength_, carriedLength_);
        text.resize(text.size() - carriedLength_);
        if (!writeToConsole(console_, text)) {
            failed_ = true;
            return false;
        }
        return true;
    }
#endif
    while (from < end) {
        const long written = writeSome(descriptor_, from, static_cast<std::size_t>(end - from));
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes also fails, to end a loop that would never advance.
        if (written <= 0) {
            failed_ = true;
            // Only EPIPE marks the reader as gone; any other error is an ordinary write failure.
            readerGone_ = written < 0 && errno == EPIPE;
            return false;
        }
        from += written;
    }
    return true;
}

// Called when the buffer is full. It empties the buffer and then puts c first in it; an eof c only
// empties the buffer.
StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
    if (!writeOut())
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

// A stream's flush arrives here, and -1 makes the stream set badbit.
int StandardOutputBuffer::sync() {
    return writeOut() ? 0 : -1;
}
