#include "cli/standard_streams.h"

#include "platform/zav_error.h"

#include <cerrno>
#include <cstring>
#include <string>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
long readSome(char* into, std::size_t n) {
    return _read(0, into, static_cast<unsigned>(n));
}
long writeSome(const char* from, std::size_t n) {
    return _write(1, from, static_cast<unsigned>(n));
}
#else
long readSome(char* into, std::size_t n) {
    return static_cast<long>(::read(0, into, n));
}
long writeSome(const char* from, std::size_t n) {
    return static_cast<long>(::write(1, from, n));
}

bool isClosed(int descriptor) {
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
        if (opened >= 0 && opened != descriptor) {
            ::dup2(opened, descriptor);
            ::close(opened);
        }
    }
#endif
    return closed;
}

StandardInputBuffer::int_type StandardInputBuffer::underflow() {
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (closed_)
        throw ZavError("cannot read standard input: it is closed");
    long got = -1;
    do {
        got = readSome(buffer_, sizeof buffer_);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        throw ZavError(std::string("cannot read standard input: ") + std::strerror(errno));
    if (got == 0)
        return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(*gptr());
}

StandardOutputBuffer::StandardOutputBuffer(bool closed) : closed_(closed) {
    setp(buffer_, buffer_ + sizeof buffer_);
}

StandardOutputBuffer::~StandardOutputBuffer() {
    writeOut();
}

bool StandardOutputBuffer::writeOut() {
    const char* from = pbase();
    const char* const end = pptr();
    setp(buffer_, buffer_ + sizeof buffer_);
    if (from == end || failed_)
        return !failed_;
    // Data for an output the program was started without is lost data, not nothing.
    if (closed_) {
        failed_ = true;
        return false;
    }
    while (from < end) {
        const long written = writeSome(from, static_cast<std::size_t>(end - from));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            failed_ = true;
            readerGone_ = written < 0 && errno == EPIPE;
            return false;
        }
        from += written;
    }
    return true;
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
    if (!writeOut())
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int StandardOutputBuffer::sync() {
    return writeOut() ? 0 : -1;
}
