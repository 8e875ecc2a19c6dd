#include "recording_link.h"

#include "link/loaded_library.h"

#include <stdexcept>

namespace recording_link {

namespace {

GbpEntryPoints real;

std::string callText(const char* name, std::initializer_list<int> args) {
    std::string text = std::string(name) + "(";
    for (const int a : args)
        text += (text.back() == '(' ? "" : ",") + std::to_string(a);
    return text + ")";
}

extern "C" {
int recordInit(int port) {
    calls().push_back(callText("InitGBPMode", {port}));
    return real.InitGBPMode(port);
}
int recordEnd() {
    calls().push_back("EndGBPMode()");
    return real.EndGBPMode();
}
int recordRead(unsigned char g, unsigned char s, void* b, int n) {
    calls().push_back(callText("ReadNVMFile", {g, s, n}));
    return real.ReadNVMFile(g, s, b, n);
}
int recordWrite(unsigned char g, unsigned char s, const void* d, int n) {
    calls().push_back(callText("WriteNVMFile", {g, s, n}));
    return real.WriteNVMFile(g, s, d, n);
}
int recordClear(unsigned char g, unsigned char s) {
    calls().push_back(callText("ClearNVMFile", {g, s}));
    return real.ClearNVMFile(g, s);
}
int recordSize(unsigned char g, unsigned char s) {
    calls().push_back(callText("GetNVMFileSize", {g, s}));
    return real.GetNVMFileSize(g, s);
}
}

} // namespace

std::vector<std::string>& calls() {
    static std::vector<std::string> log;
    return log;
}

GbpEntryPoints entryPoints(const std::string& libraryFolder) {
    static LoadedLibrary library;
    if (!real.InitGBPMode) {
        std::string failure;
        if (!library.load(libraryFolder + "/libgbp.so", failure))
            throw std::runtime_error("cannot load the emulated phone: " + failure);
        real = library.entryPoints();
    }
    return {recordInit, recordEnd, recordRead, recordWrite, recordClear, recordSize};
}

} // namespace recording_link
