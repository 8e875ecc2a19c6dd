/*
 * Wraps the six GBP entry points of the loaded library in extern "C" functions that append each
 * call's text to a shared log, run an optional observer, and then either hand the call on or
 * return a failure value. entryPoints loads the library once into `real` and returns the recording
 * functions in its place. failCallAt counts positions from the log's start, so callers clear
 * calls() before each run for a place to mean a call of that run.
 */
#include "recording_link.h"

#include "link/loaded_library.h"

#include <stdexcept>

namespace recording_link {

namespace {

GbpEntryPoints real;
// Log positions start at 0, so the default of -1 makes no call fail.
int failingPlace = -1;
std::function<void(const std::string&)> everyCall;

// Logs the call; true when it is the one to fail.
bool logged(std::string text) {
    calls().push_back(std::move(text));
    if (everyCall)
        everyCall(calls().back());
    // The new entry's index: with failCallAt(2), the third call logged since the last clear fails.
    return static_cast<int>(calls().size()) - 1 == failingPlace;
}

std::string callText(const char* name, std::initializer_list<int> args) {
    std::string text = std::string(name) + "(";
    for (const int a : args)
        text += (text.back() == '(' ? "" : ",") + std::to_string(a);
    return text + ")";
}

extern "C" {
int recordInit(int port) {
    return logged(callText("InitGBPMode", {port})) ? 1 : real.InitGBPMode(port);
}
int recordEnd() {
    const bool fail = logged("EndGBPMode()");
    // The real call is made even when this call is to fail, so the period still ends.
    const int result = real.EndGBPMode();
    return fail ? -1 : result;
}
int recordRead(unsigned char g, unsigned char s, void* b, int n) {
    return logged(callText("ReadNVMFile", {g, s, n})) ? -7 : real.ReadNVMFile(g, s, b, n);
}
int recordWrite(unsigned char g, unsigned char s, const void* d, int n) {
    return logged(callText("WriteNVMFile", {g, s, n})) ? -1 : real.WriteNVMFile(g, s, d, n);
}
int recordClear(unsigned char g, unsigned char s) {
    return logged(callText("ClearNVMFile", {g, s})) ? -1 : real.ClearNVMFile(g, s);
}
int recordSize(unsigned char g, unsigned char s) {
    return logged(callText("GetNVMFileSize", {g, s})) ? -7 : real.GetNVMFileSize(g, s);
}
}

} // namespace

void failCallAt(int place) {
    failingPlace = place;
}

void onEveryCall(std::function<void(const std::string& call)> action) {
    everyCall = std::move(action);
}

std::string libraryPath(const std::string& libraryFolder) {
    return libraryFolder + "/libgbp.so";
}

std::vector<std::string>& calls() {
    static std::vector<std::string> log;
    return log;
}

GbpEntryPoints entryPoints(const std::string& libraryFolder) {
    static LoadedLibrary library;
    // Empty until the first load succeeds; after that the folder argument is ignored and the
    // library stays loaded.
    if (!real.InitGBPMode) {
        std::string failure;
        if (!library.load(libraryPath(libraryFolder), failure))
            throw std::runtime_error("cannot load the emulated phone: " + failure);
        real = library.entryPoints();
    }
    return {recordInit, recordEnd, recordRead, recordWrite, recordClear, recordSize};
}

} // namespace recording_link
