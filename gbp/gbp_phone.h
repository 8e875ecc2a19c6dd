#pragma once

#include <cstdint>

// The phone behind a build of the link library's six entry points: the emulated phone with its
// memory folder, or a phone at the far end of a serial line. Each answers as the link library
// does: 0 or a size on success, a negative result on failure.
class GbpPhone {
public:
    virtual ~GbpPhone() = default;

    virtual int initGbpMode(int port) = 0;
    virtual int endGbpMode() = 0;
    virtual int readSection(std::uint8_t group, std::uint8_t slot, void* buffer, int size) = 0;
    virtual int writeSection(std::uint8_t group, std::uint8_t slot, const void* data,
                             int length) = 0;
    virtual int clearSection(std::uint8_t group, std::uint8_t slot) = 0;
    virtual int sectionSize(std::uint8_t group, std::uint8_t slot) = 0;
};

// The phone of this build of the library, made on its first call; each build defines it.
GbpPhone& linkPhone();
