#pragma once

#include "bridge_protocol/bridge_protocol.h"

#include <array>
#include <cstdint>
#include <string>

#include <windows.h>

// Any entry point's address; entry_call.h calls it with its real type.
using AnyEntryPoint = void (*)();

// The gbp.dll the bridge serves, and which of the six entry points it has.
class GbpLibrary {
public:
    GbpLibrary() = default;
    GbpLibrary(const GbpLibrary&) = delete;
    GbpLibrary& operator=(const GbpLibrary&) = delete;
    ~GbpLibrary();

    // Loads the library and looks up its entry points. On failure error() says why, naming the
    // path and the system's error code and message.
    bool load(const std::wstring& path);

    // The entry point, or nullptr when the library lacks it.
    AnyEntryPoint entryPoint(bridge::Op op) const;

    // The hello's mask: bit (op - 1) for each entry point found.
    std::uint16_t entryPointMask() const;

    const std::string& error() const { return error_; }

private:
    HMODULE module_ = nullptr;
    std::array<AnyEntryPoint, bridge::OpCount> entryPoints_{};
    std::string error_;
};
