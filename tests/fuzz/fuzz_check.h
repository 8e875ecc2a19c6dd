#pragma once

// An invariant of the code under test. A broken one names itself and aborts, which libFuzzer
// reports as a crash and keeps the input for, and which fails the corpus replay in every build.
#define FUZZ_CHECK(condition)                                                                      \
    ((condition) ? static_cast<void>(0) : ::fuzzCheckFailed(#condition, __FILE__, __LINE__))

[[noreturn]] void fuzzCheckFailed(const char* condition, const char* file, int line);
