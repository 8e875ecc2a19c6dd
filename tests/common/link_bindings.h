#pragma once

// The ways a test binds the emulated phone: libgbp.so in this process, or the phone built as a
// Windows gbp.dll and served by the bridge under Wine, 64-bit and 32-bit in each form a 32-bit
// DLL exports its entry points. Needs the build's WINDOWS_* and WINE32 definitions.

#include <ostream>
#include <string>
#include <vector>

struct LinkBinding {
    std::string name;  // for the test's name
    std::string dll;   // empty: libgbp.so in this process
    bool is32 = false; // served by gbp-bridge32.exe, which needs Wine's 32-bit side
    bool built = true; // false when the cross compilers did not build the DLL
    bool inProcess() const { return name == "libgbp_so" || name == "gbp_dll_in_process"; }
};

// Names the binding in a test's description.
inline void PrintTo(const LinkBinding& binding, std::ostream* out) {
    *out << binding.name;
}

inline std::vector<LinkBinding> linkBindings() {
    const auto windows = [](const char* name, const char* dll, bool is32) {
        return LinkBinding{name, dll, is32, std::string(dll).size() > 0};
    };
#if defined(_WIN32)
    // The program built for 32-bit Windows loads a gbp.dll of its own width itself, and one of
    // the other width through gbp-bridge64.exe.
    return {
        {"gbp_dll_in_process", "", false, true},
        windows("gbp_dll_64", WINDOWS_GBP_DLL, false),
    };
#endif
    return {
        {"libgbp_so", "", false, true},
        windows("gbp_dll_64", WINDOWS_GBP_DLL, false),
        windows("gbp_dll_32_stdcall_plain", WINDOWS_GBP_DLL_32, true),
        windows("gbp_dll_32_stdcall_mingw", WINDOWS_GBP_DLL_32_MINGW, true),
        windows("gbp_dll_32_stdcall_msvc", WINDOWS_GBP_DLL_32_MSVC, true),
        windows("gbp_dll_32_cdecl", WINDOWS_GBP_DLL_32_CDECL, true),
    };
}

// Why a test through this binding cannot run here, or empty when it can.
inline std::string whyBindingCannotRun(const LinkBinding& binding) {
    if (!binding.built)
        return "no Windows pieces: the mingw-w64 cross compilers are not installed";
    if (binding.is32 && !WINE32)
        return "wine32 is not installed, so Wine cannot run the 32-bit bridge (dpkg "
               "--add-architecture i386 && apt-get update && apt-get install wine32:i386)";
    return {};
}
