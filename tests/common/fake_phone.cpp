/*
 * Serves the fake phone's GBP calls from an in-memory map of sections, reached through C entry
 * points that forward to one process-wide instance. Before acting, the read, write, erase and size
 * calls first record any use outside GBP mode. They then log their call text through logFails,
 * which may make this call the scripted failure. Next an exact-text override may answer in place
 * of the real effect, and only then is the section map read or changed. reset replaces the whole
 * object with a default one, clearing sections, log, scripts, hooks and counters.
 */
#include "fake_phone.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds the logged text; callText("ReadNVMFile", {18, 9, 128}) gives "ReadNVMFile(18,9,128)", the
// exact form an override key must match.
std::string callText(const char* name, std::initializer_list<int> args) {
    std::string text = std::string(name) + "(";
    bool first = true;
    for (int a : args) {
        if (!first)
            text += ",";
        text += std::to_string(a);
        first = false;
    }
    return text + ")";
}

// In the library's calling convention (__stdcall on 32-bit Windows), as the binding calls them.
extern "C" {
int GBP_CALL fakeInit(int port) { return FakePhone::instance().InitGBPMode(port); }
int GBP_CALL fakeEnd() { return FakePhone::instance().EndGBPMode(); }
int GBP_CALL fakeRead(unsigned char g, unsigned char s, void* b, int n) {
    return FakePhone::instance().ReadNVMFile(g, s, b, n);
}
int GBP_CALL fakeWrite(unsigned char g, unsigned char s, const void* d, int n) {
    return FakePhone::instance().WriteNVMFile(g, s, d, n);
}
int GBP_CALL fakeClear(unsigned char g, unsigned char s) {
    return FakePhone::instance().ClearNVMFile(g, s);
}
int GBP_CALL fakeSize(unsigned char g, unsigned char s) {
    return FakePhone::instance().GetNVMFileSize(g, s);
}
}

} // namespace

// A function-local static, so every entry point and every session in the program reaches the same
// phone.
FakePhone& FakePhone::instance() {
    static FakePhone phone;
    return phone;
}

GbpEntryPoints FakePhone::entryPoints() {
    return {fakeInit, fakeEnd, fakeRead, fakeWrite, fakeClear, fakeSize};
}

void FakePhone::reset() { *this = FakePhone{}; }

bool FakePhone::logFails(const std::string& call) {
    if (onCall)
        onCall(call);
    calls.push_back(call);
    // Positions count from zero after the push, so failingCall = 0 fails the first logged call;
    // onCall runs before the call enters the log.
    return failingCall && *failingCall == calls.size() - 1;
}

bool FakePhone::overridden(const std::string& call, int& result) {
    const auto it = overrides.find(call);
    if (it == overrides.end())
        return false;
    result = it->second;
    return true;
}

void FakePhone::checkGbpMode() {
    if (!inGbpMode)
        ++callsOutsideGbpMode;
}

int FakePhone::InitGBPMode(int port) {
    int result = 0;
    if (inGbpMode)
        ++entriesWhileInGbpMode;
    // The failure is checked before initResults is consumed, so a failed entry leaves the queued
    // answers for the next InitGBPMode and does not enter GBP mode.
    if (logFails(callText("InitGBPMode", {port})))
        return FailedInit;
    if (!initResults.empty()) {
        result = initResults.front();
        initResults.pop_front();
    }
    if (result == 0)
        inGbpMode = true;
    return result;
}

int FakePhone::EndGBPMode() {
    if (!inGbpMode)
        ++endsOutsideGbpMode;
    // A scripted failure is logged but ignored here: ending always answers 0 and leaves GBP mode.
    logFails("EndGBPMode()");
    inGbpMode = false;
    return 0;
}

int FakePhone::ReadNVMFile(int group, int slot, void* buffer, int size) {
    int result = 0;
    checkGbpMode();
    const std::string call = callText("ReadNVMFile", {group, slot, size});
    if (logFails(call))
        return FailedCall;
    if (overridden(call, result))
        return result;
    const auto it = sections.find({group, slot});
    if (it == sections.end())
        return NoSuchSection;
    // Copies at most the requested size; a 100-byte section read with size 64 copies and returns
    // 64.
    const int count = std::min(size, static_cast<int>(it->second.size()));
    if (count > 0)
        std::memcpy(buffer, it->second.data(), static_cast<std::size_t>(count));
    return count;
}

int FakePhone::WriteNVMFile(int group, int slot, const void* data, int length) {
    int result = 0;
    checkGbpMode();
    const std::string call = callText("WriteNVMFile", {group, slot, length});
    if (logFails(call))
        return FailedChange;
    if (overridden(call, result))
        return result;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // A negative length stores an empty copy, yet the call still returns the length as given; the
    // bytes go into writes even when writesTake is false.
    std::vector<std::uint8_t> copy(bytes, bytes + std::max(length, 0));
    writes.push_back(copy);
    if (writesTake)
        sections[{group, slot}] = std::move(copy);
    return length;
}

int FakePhone::ClearNVMFile(int group, int slot) {
    int result = 0;
    // Counted apart from checkGbpMode, and erasing a section that does not exist still answers 0.
    if (!inGbpMode)
        ++clearsOutsideGbpMode;
    const std::string call = callText("ClearNVMFile", {group, slot});
    if (logFails(call))
        return FailedChange;
    if (overridden(call, result))
        return result;
    sections.erase({group, slot});
    return 0;
}

int FakePhone::GetNVMFileSize(int group, int slot) {
    int result = 0;
    checkGbpMode();
    const std::string call = callText("GetNVMFileSize", {group, slot});
    if (logFails(call))
        return FailedCall;
    if (overridden(call, result))
        return result;
    const auto it = sections.find({group, slot});
    return it == sections.end() ? NoSuchSection : static_cast<int>(it->second.size());
}
