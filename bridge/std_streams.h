#pragma once

#include <cstddef>

#include <windows.h>

// The bridge's standard input and output as raw byte streams: ReadFile and WriteFile on the
// handles themselves, never the C runtime's text mode, which would turn bytes 0x0A into
// 0x0D 0x0A and stop at 0x1A.

enum class ReadOutcome {
    Complete,    // every byte asked for arrived
    EndedBefore, // the input ended before the first byte
    EndedInside, // the input ended after some bytes but not all
};

ReadOutcome readExactly(HANDLE input, void* bytes, std::size_t length);

// False when the output could not take every byte (its reader has gone).
bool writeAll(HANDLE output, const void* bytes, std::size_t length);

// The handle the frames go to: a copy of the standard output. The process's own standard output
// (its handle and the C runtime's descriptor 1) is pointed at the standard error from then on,
// so anything the library prints lands there and never in among the frames.
HANDLE takeFrameOutput();
