// The six entry points of the serial link library: each hands its call to the phone at the far
// end of the COM port. Nothing may escape through the C interface: any exception becomes a
// plain failure.

#include "link/gbp_entry_points.h"

#include "gbp_results.h"
#include "serial_phone.h"
#include "windows_serial_port.h"

#include <mutex>
#include <type_traits>

#define GBP_EXPORT __declspec(dllexport)

namespace {

std::mutex phoneMutex;

SerialPhone& phone() {
    static SerialPhone instance(&openWindowsSerialPort);
    return instance;
}

template <typename Call> int guarded(Call call) {
    try {
        const std::lock_guard<std::mutex> lock(phoneMutex);
        return call(phone());
    } catch (...) {
        return GbpResult::Failure;
    }
}

} // namespace

extern "C" {

GBP_EXPORT int GBP_CALL InitGBPMode(int port) {
    return guarded([&](SerialPhone& p) { return p.initGbpMode(port); });
}

GBP_EXPORT int GBP_CALL EndGBPMode(void) {
    return guarded([](SerialPhone& p) { return p.endGbpMode(); });
}

GBP_EXPORT int GBP_CALL ReadNVMFile(unsigned char group, unsigned char slot, void* buffer,
                                    int size) {
    return guarded([&](SerialPhone& p) { return p.readSection(group, slot, buffer, size); });
}

GBP_EXPORT int GBP_CALL WriteNVMFile(unsigned char group, unsigned char slot, const void* data,
                                     int length) {
    return guarded([&](SerialPhone& p) { return p.writeSection(group, slot, data, length); });
}

GBP_EXPORT int GBP_CALL ClearNVMFile(unsigned char group, unsigned char slot) {
    return guarded([&](SerialPhone& p) { return p.clearSection(group, slot); });
}

GBP_EXPORT int GBP_CALL GetNVMFileSize(unsigned char group, unsigned char slot) {
    return guarded([&](SerialPhone& p) { return p.sectionSize(group, slot); });
}

} // extern "C"

// The exports must match the binding's function types exactly.
static_assert(std::is_same_v<decltype(&InitGBPMode), InitGBPModeFn>);
static_assert(std::is_same_v<decltype(&EndGBPMode), EndGBPModeFn>);
static_assert(std::is_same_v<decltype(&ReadNVMFile), ReadNVMFileFn>);
static_assert(std::is_same_v<decltype(&WriteNVMFile), WriteNVMFileFn>);
static_assert(std::is_same_v<decltype(&ClearNVMFile), ClearNVMFileFn>);
static_assert(std::is_same_v<decltype(&GetNVMFileSize), GetNVMFileSizeFn>);
