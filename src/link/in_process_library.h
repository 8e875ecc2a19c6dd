#pragma once

#include "link/bound_library.h"
#include "link/gbp_entry_points.h"
#include "link/loaded_library.h"

#include <cstdint>
#include <memory>

// A library in this process: its entry points called directly. It keeps the loaded file, when
// there is one, for as long as the entry points are used (the tests' emulated phone has none).
class InProcessLibrary : public BoundLibrary {
public:
    explicit InProcessLibrary(const GbpEntryPoints& entryPoints,
                              std::unique_ptr<LoadedLibrary> file = nullptr);

    std::uint16_t entryPointMask() const override;

    int InitGBPMode(int port) override;
    int EndGBPMode() override;
    int ReadNVMFile(unsigned char group, unsigned char slot, void* buffer, int size) override;
    int WriteNVMFile(unsigned char group, unsigned char slot, const void* data,
                     int length) override;
    int ClearNVMFile(unsigned char group, unsigned char slot) override;
    int GetNVMFileSize(unsigned char group, unsigned char slot) override;

private:
    std::unique_ptr<LoadedLibrary> file_;
    GbpEntryPoints entry_;
};

// The entry points found, as a mask of bridge::maskBit: the same mask a bridge's hello names.
std::uint16_t maskOf(const GbpEntryPoints& found);

// Whether the three entry points every library has are there.
bool hasRequiredEntryPoints(const GbpEntryPoints& found);
