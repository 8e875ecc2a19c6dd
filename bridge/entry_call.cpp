#include "entry_call.h"

#include "link/gbp_entry_points.h"

#include <cstdint>

#if defined(__i386__)

namespace {

using Words = std::uint32_t[4];

// Pushes four argument words (the most any entry point takes; one that takes fewer reads only
// the first ones), calls, and restores the stack pointer from ESI, which both calling
// conventions preserve. So it does not matter whether the callee popped its arguments. The
// stack is aligned to 16 bytes at the call, as code built by today's compilers expects.
// Kept out of inlining and of the compiler's knowledge of which registers it really uses, so a
// caller keeps nothing in a register the library may change (the x87 and SSE ones among them).
__attribute__((noipa)) int callBalanced(AnyEntryPoint entry, const Words& words) {
    int result;
    asm volatile("movl %%esp, %%esi\n\t"
                 "andl $-16, %%esp\n\t"
                 "pushl 12(%2)\n\t"
                 "pushl 8(%2)\n\t"
                 "pushl 4(%2)\n\t"
                 "pushl (%2)\n\t"
                 "call *%1\n\t"
                 "movl %%esi, %%esp"
                 : "=&a"(result)
                 : "r"(entry), "r"(&words[0])
                 : "ecx", "edx", "esi", "memory", "cc");
    return result;
}

std::uint32_t word(int value) {
    return static_cast<std::uint32_t>(value);
}
std::uint32_t word(unsigned char value) {
    return value;
}
std::uint32_t word(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

} // namespace

int callInitGBPMode(AnyEntryPoint entry, int port) {
    const Words words = {word(port), 0, 0, 0};
    return callBalanced(entry, words);
}

int callEndGBPMode(AnyEntryPoint entry) {
    const Words words = {0, 0, 0, 0};
    return callBalanced(entry, words);
}

int callReadNVMFile(AnyEntryPoint entry, unsigned char group, unsigned char slot, void* buffer,
                    int size) {
    const Words words = {word(group), word(slot), word(buffer), word(size)};
    return callBalanced(entry, words);
}

int callWriteNVMFile(AnyEntryPoint entry, unsigned char group, unsigned char slot, const void* data,
                     int length) {
    const Words words = {word(group), word(slot), word(data), word(length)};
    return callBalanced(entry, words);
}

int callClearNVMFile(AnyEntryPoint entry, unsigned char group, unsigned char slot) {
    const Words words = {word(group), word(slot), 0, 0};
    return callBalanced(entry, words);
}

int callGetNVMFileSize(AnyEntryPoint entry, unsigned char group, unsigned char slot) {
    const Words words = {word(group), word(slot), 0, 0};
    return callBalanced(entry, words);
}

#else

int callInitGBPMode(AnyEntryPoint entry, int port) {
    return reinterpret_cast<InitGBPModeFn>(entry)(port);
}

int callEndGBPMode(AnyEntryPoint entry) {
    return reinterpret_cast<EndGBPModeFn>(entry)();
}

int callReadNVMFile(AnyEntryPoint entry, unsigned char group, unsigned char slot, void* buffer,
                    int size) {
    return reinterpret_cast<ReadNVMFileFn>(entry)(group, slot, buffer, size);
}

int callWriteNVMFile(AnyEntryPoint entry, unsigned char group, unsigned char slot, const void* data,
                     int length) {
    return reinterpret_cast<WriteNVMFileFn>(entry)(group, slot, data, length);
}

int callClearNVMFile(AnyEntryPoint entry, unsigned char group, unsigned char slot) {
    return reinterpret_cast<ClearNVMFileFn>(entry)(group, slot);
}

int callGetNVMFileSize(AnyEntryPoint entry, unsigned char group, unsigned char slot) {
    return reinterpret_cast<GetNVMFileSizeFn>(entry)(group, slot);
}

#endif
