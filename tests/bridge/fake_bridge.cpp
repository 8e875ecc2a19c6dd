// A stand-in for the Windows bridge, native to this system, so the binding's side of the frames
// can be tried without Wine: it serves a phone held in memory, or misbehaves as its first
// argument says.
//   fake_bridge serve MASK LOG [junk] [overclaim]
//       serves the entry points of MASK (decimal); appends each request's op to LOG;
//       "junk" writes text before the hello; "overclaim" answers reads with the whole
//       section's size even when the buffer is smaller
//   fake_bridge error TEXT      says it could not load the library
//   fake_bridge silent          never greets
//   fake_bridge garbage         writes 70000 bytes that are no hello
//   fake_bridge hold PROGRAM [ARGUMENT...]
//       starts PROGRAM as the binding starts a bridge, prints its process id and exits without
//       ending it

#include "bridge_protocol/bridge_protocol.h"
#include "link/child_process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using namespace bridge;

bool readAll(void* data, std::size_t length) {
    auto* bytes = static_cast<char*>(data);
    while (length > 0) {
        const ssize_t got = ::read(STDIN_FILENO, bytes, length);
        if (got <= 0)
            return false;
        bytes += got;
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

void writeAll(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, length);
        if (written <= 0)
            std::_Exit(3);
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeHello(std::uint16_t mask, const std::string& error) {
    const std::vector<std::uint8_t> hello = encodeHello(mask, error);
    writeAll(hello.data(), hello.size());
}

int serve(std::uint16_t mask, const char* logPath, bool overclaim) {
    std::map<std::pair<int, int>, std::vector<std::uint8_t>> sections;
    for (;;) {
        std::uint8_t header[RequestSize];
        if (!readAll(header, sizeof header))
            return 0;
        const auto request = decodeRequest(header);
        if (!request)
            return 2;
        if (FILE* log = std::fopen(logPath, "a")) {
            std::fprintf(log, "%s\n", entryPointName(request->op));
            std::fclose(log);
        }
        std::vector<std::uint8_t> data(requestDataSize(*request));
        if (!data.empty() && !readAll(data.data(), data.size()))
            return 0;
        const std::pair<int, int> at{request->group, request->slot};
        const auto found = sections.find(at);
        std::int32_t result = -1;
        std::vector<std::uint8_t> reply;
        switch (request->op) {
        case Op::InitGBPMode:
            result = request->value == 1 ? 0 : -4;
            break;
        case Op::EndGBPMode:
            result = 0;
            break;
        case Op::ClearNVMFile:
            sections.erase(at);
            result = 0;
            break;
        case Op::GetNVMFileSize:
            result =
                found == sections.end() ? -153 : static_cast<std::int32_t>(found->second.size());
            break;
        case Op::WriteNVMFile:
            sections[at] = data;
            result = request->value;
            break;
        case Op::ReadNVMFile:
            if (found == sections.end()) {
                result = -153;
                break;
            }
            reply = found->second;
            result = static_cast<std::int32_t>(reply.size());
            if (!overclaim && request->value >= 0 && result > request->value)
                result = request->value;
            break;
        }
        if (!(mask & maskBit(request->op)))
            result = -1;
        std::uint8_t answer[ResponseSize];
        encodeResult(result, answer);
        writeAll(answer, sizeof answer);
        writeAll(reply.data(), responseDataSize(*request, result));
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "serve" && argc > 3) {
        bool overclaim = false;
        for (int i = 4; i < argc; ++i) {
            if (std::strcmp(argv[i], "junk") == 0) {
                const char text[] = "wine: created the configuration directory\nGBP";
                writeAll(text, sizeof text - 1);
            }
            overclaim = overclaim || std::strcmp(argv[i], "overclaim") == 0;
        }
        const auto mask = static_cast<std::uint16_t>(std::stoi(argv[2]));
        writeHello(mask, "");
        return serve(mask, argv[3], overclaim);
    }
    if (mode == "error" && argc > 2) {
        writeHello(0, argv[2]);
        return 1;
    }
    if (mode == "silent") {
        char byte;
        while (::read(STDIN_FILENO, &byte, 1) > 0) {
        }
        return 0;
    }
    if (mode == "hold" && argc > 2) {
        std::string failure;
        auto child = ChildProcess::start({argv + 2, argv + argc}, {}, failure);
        if (!child)
            return 1;
        std::printf("%ld\n", child->processId());
        std::fflush(stdout);
        // Never ended by its holder (and still reachable, so no leak is reported): the exit
        // must end it.
        static ChildProcess* const held = child.release();
        (void)held;
        std::exit(0);
    }
    if (mode == "garbage") {
        const std::vector<char> junk(70000, 'x');
        writeAll(junk.data(), junk.size());
        std::this_thread::sleep_for(std::chrono::seconds(5));
        return 0;
    }
    return 2;
}
