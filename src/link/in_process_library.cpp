/*
 * Calls a library's entry points directly in this process and reports which of them it has. Each
 * call goes to its pointer and answers -1 when that pointer is null, as a failed call would, so a
 * library that lacks an optional entry point still serves the rest. The loaded file is held beside
 * the pointers and is declared before them, so it is destroyed after them and stays loaded while
 * they can be called.
 */
#include "link/in_process_library.h"

#include "bridge_protocol/bridge_protocol.h"

#include <utility>

InProcessLibrary::InProcessLibrary(const GbpEntryPoints& entryPoints,
                                   std::unique_ptr<LoadedLibrary> file)
    : file_(std::move(file)), entry_(entryPoints) {}

std::uint16_t InProcessLibrary::entryPointMask() const {
    return maskOf(entry_);
}

int InProcessLibrary::InitGBPMode(int port) {
    return entry_.InitGBPMode ? entry_.InitGBPMode(port) : -1;
}

int InProcessLibrary::EndGBPMode() {
    return entry_.EndGBPMode ? entry_.EndGBPMode() : -1;
}

int InProcessLibrary::ReadNVMFile(unsigned char group, unsigned char slot, void* buffer, int size) {
    return entry_.ReadNVMFile ? entry_.ReadNVMFile(group, slot, buffer, size) : -1;
}

int InProcessLibrary::WriteNVMFile(unsigned char group, unsigned char slot, const void* data,
                                   int length) {
    return entry_.WriteNVMFile ? entry_.WriteNVMFile(group, slot, data, length) : -1;
}

int InProcessLibrary::ClearNVMFile(unsigned char group, unsigned char slot) {
    return entry_.ClearNVMFile ? entry_.ClearNVMFile(group, slot) : -1;
}

int InProcessLibrary::GetNVMFileSize(unsigned char group, unsigned char slot) {
    return entry_.GetNVMFileSize ? entry_.GetNVMFileSize(group, slot) : -1;
}

std::uint16_t maskOf(const GbpEntryPoints& found) {
    // Each entry point found sets its operation's bit. A library with only the three required ones
    // has the bits of InitGBPMode, EndGBPMode and ReadNVMFile and no others.
    const std::pair<bool, bridge::Op> present[] = {
        {found.InitGBPMode != nullptr, bridge::Op::InitGBPMode},
        {found.EndGBPMode != nullptr, bridge::Op::EndGBPMode},
        {found.ReadNVMFile != nullptr, bridge::Op::ReadNVMFile},
        {found.WriteNVMFile != nullptr, bridge::Op::WriteNVMFile},
        {found.ClearNVMFile != nullptr, bridge::Op::ClearNVMFile},
        {found.GetNVMFileSize != nullptr, bridge::Op::GetNVMFileSize}};
    std::uint16_t mask = 0;
    for (const auto& [has, op] : present)
        mask |= has ? bridge::maskBit(op) : 0;
    return mask;
}

bool hasRequiredEntryPoints(const GbpEntryPoints& found) {
    return found.InitGBPMode && found.EndGBPMode && found.ReadNVMFile;
}
