#include "std_streams.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <fcntl.h>
#include <io.h>

namespace {

// ReadFile and WriteFile count in DWORDs; larger transfers go in pieces.
constexpr std::size_t MaxPiece = 1u << 20;

} // namespace

ReadOutcome readExactly(HANDLE input, void* bytes, std::size_t length) {
    auto* at = static_cast<std::uint8_t*>(bytes);
    std::size_t done = 0;
    while (done < length) {
        DWORD got = 0;
        const DWORD piece = static_cast<DWORD>(std::min(length - done, MaxPiece));
        // A pipe whose writer has gone answers FALSE (ERROR_BROKEN_PIPE), a file TRUE with
        // nothing read: both are the end of the input.
        if (!ReadFile(input, at + done, piece, &got, nullptr) || got == 0)
            return done == 0 ? ReadOutcome::EndedBefore : ReadOutcome::EndedInside;
        done += got;
    }
    return ReadOutcome::Complete;
}

bool writeAll(HANDLE output, const void* bytes, std::size_t length) {
    const auto* at = static_cast<const std::uint8_t*>(bytes);
    std::size_t done = 0;
    while (done < length) {
        DWORD written = 0;
        const DWORD piece = static_cast<DWORD>(std::min(length - done, MaxPiece));
        if (!WriteFile(output, at + done, piece, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

HANDLE takeFrameOutput() {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE frames = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), output, GetCurrentProcess(), &frames, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return output; // keep the frames flowing even if the library's prints may mix in
    SetStdHandle(STD_OUTPUT_HANDLE, GetStdHandle(STD_ERROR_HANDLE));
    std::fflush(stdout);
    if (_dup2(_fileno(stderr), _fileno(stdout)) != 0) {
        // No standard error to print to: the library's prints go nowhere.
        const int nowhere = _open("NUL", _O_WRONLY);
        if (nowhere >= 0) {
            _dup2(nowhere, _fileno(stdout));
            _close(nowhere);
        }
    }
    return frames;
}
