// gbp-bridge64.exe / gbp-bridge32.exe: loads the gbp.dll named on its command line and serves
// its six entry points, one call at a time, over its standard input and output, for a manager
// that cannot load the library itself (the manager on Linux, through Wine; a 64-bit manager on
// Windows with a 32-bit library). bridge/README.md describes the frames.

#include "crash_exit.h"
#include "bridge_exit_codes.h"
#include "gbp_library.h"
#include "request_server.h"
#include "std_streams.h"

#include "bridge_protocol/bridge_protocol.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

namespace {

#if defined(_WIN64)
constexpr const char* ProgramName = "gbp-bridge64.exe";
#else
constexpr const char* ProgramName = "gbp-bridge32.exe";
#endif

bool sendHello(HANDLE output, std::uint16_t entryPoints, const std::string& error) {
    const std::vector<std::uint8_t> hello = bridge::encodeHello(entryPoints, error);
    return writeAll(output, hello.data(), hello.size());
}

// The library's path: the one argument, read as UTF-16 so that any path works, whatever the
// system's code page.
bool libraryPath(std::wstring& path) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments)
        return false;
    if (count == 2)
        path = arguments[1];
    LocalFree(arguments);
    return count == 2;
}

int serve(const GbpLibrary& library, HANDLE input, HANDLE output) {
    for (;;) {
        switch (serveRequest(library, input, output)) {
        case Served::Answered:
            break;
        case Served::InputEnded:
            return exit_status::InputEnded;
        case Served::BadRequest:
            return exit_status::BadRequest;
        case Served::OutputLost:
            return exit_status::OutputLost;
        }
    }
}

int run() {
    endProcessOnCrash();
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE output = takeFrameOutput();

    std::wstring path;
    if (!libraryPath(path)) {
        sendHello(output, 0, std::string("usage: ") + ProgramName + " PATH-OF-GBP.DLL");
        return exit_status::Usage;
    }
    GbpLibrary library;
    if (!library.load(path)) {
        sendHello(output, 0, library.error());
        return exit_status::LibraryNotLoaded;
    }
    // Whatever entry points it has: the binding decides whether that is enough.
    if (!sendHello(output, library.entryPointMask(), ""))
        return exit_status::OutputLost;
    return serve(library, input, output);
}

} // namespace

int main() {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        return exit_status::OutOfMemory;
    }
}
