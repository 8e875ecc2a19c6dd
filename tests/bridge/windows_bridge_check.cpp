// Run under Wine by the Linux tests: the binding's Windows side, which starts the bridge
// directly (for a gbp.dll of the other width) through CreateProcess and anonymous pipes. The
// tests run it with either bridge and the emulated phone of that bridge's width: a 64-bit
// program serving a 32-bit gbp.dll is the case that matters on Windows.
//   windows_bridge_check BRIDGE.exe GBP.dll
// Prints each result and ends with 0 when the bridge answered as the emulated phone does.

#include "link/bridge_link.h"

#include <chrono>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: windows_bridge_check BRIDGE.exe GBP.dll\n");
        return 2;
    }
    std::string failure;
    auto link = BridgeLink::start({argv[1], argv[2]}, {}, std::chrono::seconds(60), failure);
    if (!link) {
        std::fprintf(stderr, "the bridge did not start: %s\n", failure.c_str());
        return 1;
    }
    using bridge::Op;
    std::vector<unsigned char> buffer(128);
    const int init = link->call({Op::InitGBPMode, 0, 0, 1}, nullptr, nullptr);
    const int size = link->call({Op::GetNVMFileSize, 18, 9, 0}, nullptr, nullptr);
    const int read = link->call({Op::ReadNVMFile, 18, 9, 128}, nullptr, buffer.data());
    const int end = link->call({Op::EndGBPMode, 0, 0, 0}, nullptr, nullptr);
    std::printf("init %d size %d read %d format %02x%02x%02x%02x end %d\n", init, size, read,
                buffer[3], buffer[2], buffer[1], buffer[0], end);
    const bool served =
        init == 0 && size == 9216 && read == 128 && buffer[3] == 0x20 && end == 0;
    link.reset(); // ends the bridge
    return served ? 0 : 1;
}
