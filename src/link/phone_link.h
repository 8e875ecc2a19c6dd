#pragma once

#include "link/gbp_entry_points.h"

#include <string>
#include <vector>

// The binding of the phone link library: its handle and its six entry points. Group and slot
// travel as unsigned bytes; every result is a signed 32-bit integer, negative on failure.
class PhoneLink {
public:
    PhoneLink() = default;
    ~PhoneLink();
    PhoneLink(const PhoneLink&) = delete;
    PhoneLink& operator=(const PhoneLink&) = delete;

    // Loads the library "gbp" (libgbp.so, gbp.dll, libgbp.dylib): from each folder in turn (by
    // its full path: a run-path does not reach a library loaded from inside Qt), then by the
    // ordinary library search. A library binds only when InitGBPMode, EndGBPMode and ReadNVMFile
    // are found; the other three may be missing.
    bool bindLibrary(const std::vector<std::string>& folders);

    // Every place bindLibrary tried, in order, and why it did not bind there; the last one is
    // the place it bound, with an empty reason, when it did.
    struct Attempt {
        std::string place;
        std::string failure;
    };
    const std::vector<Attempt>& attempts() const { return attempts_; }

    // Binds entry points that live in this process (the tests' emulated phone).
    bool bindEntryPoints(const GbpEntryPoints& entryPoints);

    // Unloads the library, if one was loaded.
    void release();

    bool isBound() const { return bound_; }

    // Each returns the library's answer; an optional entry point the library lacks answers -1,
    // as a failed call would.
    int InitGBPMode(int port) const;
    int EndGBPMode() const;
    int ReadNVMFile(int group, int slot, void* buffer, int size) const;
    int WriteNVMFile(int group, int slot, const void* data, int length) const;
    int ClearNVMFile(int group, int slot) const;
    int GetNVMFileSize(int group, int slot) const;

    static std::string libraryFileName();

private:
    bool adopt(const GbpEntryPoints& entryPoints);
    bool bindFile(const std::string& place, const std::string& name);

    void* handle_ = nullptr;
    GbpEntryPoints entry_;
    bool bound_ = false;
    std::vector<Attempt> attempts_;
};

extern const char* const UnableToOpenGbpText; // "Unable to open GPB.DLL"
extern const char* const CantInitGbpModeText; // "Can't Init GPB Mode"
