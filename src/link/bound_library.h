#pragma once

#include <cstdint>

// The library a PhoneLink is bound to, reached one of two ways: in this process, or through the
// bridge program. Group and slot arrive as the bytes the library takes. An optional entry point
// the library lacks answers -1 without a call; a read fills at most `size` bytes of the buffer.
class BoundLibrary {
public:
    virtual ~BoundLibrary() = default;

    // The entry points the library has, as a mask of bridge::maskBit.
    virtual std::uint16_t entryPointMask() const = 0;

    // The bridge's process when a bridge serves the library, else 0.
    virtual long bridgeProcessId() const { return 0; }

    virtual int InitGBPMode(int port) = 0;
    virtual int EndGBPMode() = 0;
    virtual int ReadNVMFile(unsigned char group, unsigned char slot, void* buffer, int size) = 0;
    virtual int WriteNVMFile(unsigned char group, unsigned char slot, const void* data,
                             int length) = 0;
    virtual int ClearNVMFile(unsigned char group, unsigned char slot) = 0;
    virtual int GetNVMFileSize(unsigned char group, unsigned char slot) = 0;

protected:
    BoundLibrary() = default;
    BoundLibrary(const BoundLibrary&) = delete;
    BoundLibrary& operator=(const BoundLibrary&) = delete;
};
