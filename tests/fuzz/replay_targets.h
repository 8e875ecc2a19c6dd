#pragma once

#include <cstddef>
#include <cstdint>

// The fuzz targets the replay driver holds, each entry point under a name of its own (the
// build renames LLVMFuzzerTestOneInput per target and generates the table).
struct ReplayTarget {
    const char* name;
    int (*testOneInput)(const std::uint8_t* data, std::size_t size);
};

extern const ReplayTarget ReplayTargets[];
extern const std::size_t ReplayTargetCount;
