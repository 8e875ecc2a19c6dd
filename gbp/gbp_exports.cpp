// The six entry points of the link library, handing each call to the phone of the build (the
// emulated phone, or the one on a serial line). Nothing may escape through the C interface: any
// exception becomes a plain failure.

#include "link/gbp_entry_points.h"

#include "gbp_phone.h"
#include "gbp_results.h"

#include <mutex>
#include <type_traits>

// A build whose .def file lists the exported names exports exactly those, under the names it
// gives (the 32-bit forms a vendor's DLL may take).
#if defined(GBP_EXPORTS_BY_DEF_FILE)
#define GBP_EXPORT
#elif defined(_WIN32)
#define GBP_EXPORT __declspec(dllexport)
#else
#define GBP_EXPORT __attribute__((visibility("default")))
#endif

// The calling convention of the entry points; a 32-bit DLL may also have been built __cdecl.
#if defined(GBP_EXPORTS_CDECL)
#define GBP_ENTRY __cdecl
#else
#define GBP_ENTRY GBP_CALL
#endif

namespace {

std::mutex phoneMutex;

template <typename Call> int guarded(Call call) {
    try {
        const std::lock_guard<std::mutex> lock(phoneMutex);
        return call(linkPhone());
    } catch (...) {
        return GbpResult::Failure;
    }
}

} // namespace

extern "C" {

GBP_EXPORT int GBP_ENTRY InitGBPMode(int port) {
    return guarded([&](GbpPhone& p) { return p.initGbpMode(port); });
}

GBP_EXPORT int GBP_ENTRY EndGBPMode(void) {
    return guarded([](GbpPhone& p) { return p.endGbpMode(); });
}

GBP_EXPORT int GBP_ENTRY ReadNVMFile(unsigned char group, unsigned char slot, void* buffer,
                                     int size) {
    return guarded([&](GbpPhone& p) { return p.readSection(group, slot, buffer, size); });
}

GBP_EXPORT int GBP_ENTRY WriteNVMFile(unsigned char group, unsigned char slot, const void* data,
                                      int length) {
    return guarded([&](GbpPhone& p) { return p.writeSection(group, slot, data, length); });
}

GBP_EXPORT int GBP_ENTRY ClearNVMFile(unsigned char group, unsigned char slot) {
    return guarded([&](GbpPhone& p) { return p.clearSection(group, slot); });
}

GBP_EXPORT int GBP_ENTRY GetNVMFileSize(unsigned char group, unsigned char slot) {
    return guarded([&](GbpPhone& p) { return p.sectionSize(group, slot); });
}

} // extern "C"

// The exports must match the binding's function types exactly (a __cdecl build differs in its
// calling convention only).
#if !defined(GBP_EXPORTS_CDECL)
static_assert(std::is_same_v<decltype(&InitGBPMode), InitGBPModeFn>);
static_assert(std::is_same_v<decltype(&EndGBPMode), EndGBPModeFn>);
static_assert(std::is_same_v<decltype(&ReadNVMFile), ReadNVMFileFn>);
static_assert(std::is_same_v<decltype(&WriteNVMFile), WriteNVMFileFn>);
static_assert(std::is_same_v<decltype(&ClearNVMFile), ClearNVMFileFn>);
static_assert(std::is_same_v<decltype(&GetNVMFileSize), GetNVMFileSizeFn>);
#endif
