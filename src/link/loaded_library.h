#pragma once

#include "link/gbp_entry_points.h"

#include <string>

// A link library loaded into this process, and its entry points found by name (the plain name,
// or on Windows also the stdcall-decorated "_Name@N" and "Name@N").
class LoadedLibrary {
public:
    LoadedLibrary() = default;
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // Loads the file (a full path, or a bare name for the system's library search). False, with
    // the system's reason in `failure`, when it cannot be loaded.
    bool load(const std::string& name, std::string& failure);

    // Whichever of the six entry points the library exports.
    GbpEntryPoints entryPoints() const;

    void unload();

private:
    void* handle_ = nullptr;
};
