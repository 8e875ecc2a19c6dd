#pragma once

#include "link/gbp_entry_points.h"
#include "platform/state_log.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BoundLibrary;

// One call to the library as it answered: which entry point, its arguments, its result and how
// long it took. `data` is the bytes written, or the buffer a read filled.
struct LinkCall {
    const char* name = "";
    int port = 0;
    int group = -1;
    int slot = -1;
    int length = 0;
    const void* data = nullptr;
    int result = 0;
    std::chrono::microseconds took{0};
};
using LinkObserver = std::function<void(const LinkCall&)>;

// The binding of the phone link library: its six entry points, in this process or served by the
// bridge program. Group and slot travel as unsigned bytes; every result is a signed 32-bit
// integer, negative on failure.
class PhoneLink {
public:
    PhoneLink();
    ~PhoneLink();
    PhoneLink(const PhoneLink&) = delete;
    PhoneLink& operator=(const PhoneLink&) = delete;

    // Binds the first library found in the folders (by its full path: a run-path does not
    // reach a library loaded from inside Qt), else by the ordinary library search. In each
    // folder a Windows gbp.dll comes first, served by the bridge of its width (under Wine, off
    // Windows; in this process when it is of the program's own width on Windows), then the
    // platform's own library (libgbp.so). A library binds only when InitGBPMode, EndGBPMode and
    // ReadNVMFile are found; the other three may be missing. A library that is found but cannot
    // be used ends the search: nothing found later (the emulated phone) takes its place.
    bool bindLibrary(const std::vector<std::string>& folders);

    // The files bindLibrary looks for, in its order, before the system's library search.
    static std::vector<std::string> libraryPlaces(const std::vector<std::string>& folders);

    // Whether the file at the path is taken as a Windows gbp.dll (by its name).
    static bool isWindowsLibrary(const std::string& path);

    // Every place bindLibrary tried, in order, and why it did not bind there; the last one is
    // the place it bound, with an empty reason, when it did.
    struct Attempt {
        std::string place;
        std::string failure;
    };
    const std::vector<Attempt>& attempts() const { return attempts_; }

    // The place of the bound library, as attempts() names it; empty while unbound or bound to
    // entry points in this process.
    std::string boundPlace() const;

    // Whether the library found is our emulated phone (the demo), not a phone's own library.
    bool boundToEmulatedPhone() const { return library_ != nullptr && emulated_; }

    // Binds entry points that live in this process (the tests' emulated phone); the path of the
    // library they were loaded from, when given, is the bound place, and tells whether they are
    // our emulated phone's.
    bool bindEntryPoints(const GbpEntryPoints& entryPoints, const std::string& libraryPath = {});

    // How long a bridge may take to greet: a new Wine prefix is made on first use, which takes
    // a while.
    void setBridgeWait(std::chrono::milliseconds wait) { bridgeWait_ = wait; }

    // The bridge's process while a bridge serves the library, else 0.
    long bridgeProcessId() const;

    // The entry points the bound library has, as a mask of bridge::maskBit; 0 when unbound.
    std::uint16_t entryPointMask() const;

    // Unloads the library or ends the bridge, if either is there.
    void release();

    bool isBound() const { return library_ != nullptr; }

    // Whether the phone is in GBP mode: InitGBPMode has answered 0 and EndGBPMode has not been
    // called since.
    bool inGbpMode() const { return inGbpMode_; }

    // Each returns the library's answer; an optional entry point the library lacks answers -1,
    // as a failed call would.
    int InitGBPMode(int port) const;
    int EndGBPMode() const;
    int ReadNVMFile(int group, int slot, void* buffer, int size) const;
    int WriteNVMFile(int group, int slot, const void* data, int length) const;
    int ClearNVMFile(int group, int slot) const;
    int GetNVMFileSize(int group, int slot) const;

    // Hears of every call once it has answered (a trace, or a command that checks a write's own
    // answer); none by default.
    void setObserver(LinkObserver observer) { observer_ = std::move(observer); }

    // The program's log: what Wine says while it serves the library, a bridge that did not
    // start, and every failed call (a bounded number a binding) go there. None by default.
    void setLog(ProgramLog log) { log_ = std::move(log); }
    const ProgramLog& log() const { return log_; }
    // A command starts: its failed calls are logged, up to the bound, whatever earlier commands
    // of the binding logged.
    void logFailuresAnew() { failuresLogged_ = 0; }

    // Runs before each call that changes the phone (a write or an erase) is made, and may raise
    // to keep it from being made: a command that is asked to stop before its first change then
    // ends with the phone as it was. None by default.
    void setBeforeChange(std::function<void()> check) { beforeChange_ = std::move(check); }

    // The platform's own name of the library: libgbp.so, gbp.dll or libgbp.dylib.
    static std::string libraryFileName();

private:
    bool bindFile(const std::string& place, const std::string& name);
    // Logs the call when its answer is a failure; the answer.
    int logFailure(const LinkCall& call, int result) const;
    bool bindDll(const std::string& path, const std::vector<std::string>& folders);

    // In this process or through the bridge, chosen when it is bound; none while unbound.
    std::unique_ptr<BoundLibrary> library_;
    std::vector<Attempt> attempts_;
    bool emulated_ = false;
    mutable bool inGbpMode_ = false;
    std::chrono::milliseconds bridgeWait_{60000};
    LinkObserver observer_;
    ProgramLog log_;
    mutable int failuresLogged_ = 0;
    std::function<void()> beforeChange_;
};

extern const char* const UnableToOpenGbpText; // "Unable to open GPB.DLL"
extern const char* const CantInitGbpModeText; // "Can't Init GPB Mode"
