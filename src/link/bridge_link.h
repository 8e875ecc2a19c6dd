#pragma once

#include "bridge_protocol/bridge_protocol.h"
#include "link/bound_library.h"
#include "link/child_process.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The six entry points of a gbp.dll served by the bridge program in a process of its own: each
// call is one round trip. A bridge that has ended, or that closed its output, makes that call and
// every later one answer -1, so a command takes its ordinary failure path and nothing waits for
// a bridge that is gone.
class BridgeLink : public BoundLibrary {
public:
    // Starts the bridge and waits at most helloWait for its hello. Nothing, with the reason in
    // `failure`, when it cannot be started, says it could not load the library, lacks one of
    // the three entry points every library has, or does not greet in time. `errorOutput` is
    // the bridge's standard error, as ChildProcess::start takes it.
    static std::unique_ptr<BridgeLink> start(const std::vector<std::string>& command,
                                             const std::vector<std::string>& environment,
                                             std::chrono::milliseconds helloWait,
                                             std::string& failure, int errorOutput = -1);

    // Whether the library has the entry point; a missing one answers -1 without a round trip.
    bool has(bridge::Op op) const { return (entryPoints_ & bridge::maskBit(op)) != 0; }

    // One call: for a write, `data` holds max(request.value, 0) bytes to send; for a read,
    // `buffer` takes min(max(result, 0), size) bytes and never more.
    int call(const bridge::Request& request, const void* data, void* buffer);

    // The bridge's process, for whoever must end it from outside.
    long processId() const { return process_->processId(); }

    // The six entry points, each one call as above.
    std::uint16_t entryPointMask() const override;
    long bridgeProcessId() const override { return processId(); }
    int InitGBPMode(int port) override;
    int EndGBPMode() override;
    int ReadNVMFile(unsigned char group, unsigned char slot, void* buffer, int size) override;
    int WriteNVMFile(unsigned char group, unsigned char slot, const void* data,
                     int length) override;
    int ClearNVMFile(unsigned char group, unsigned char slot) override;
    int GetNVMFileSize(unsigned char group, unsigned char slot) override;

private:
    BridgeLink(std::unique_ptr<ChildProcess> process, std::uint16_t entryPoints);

    std::unique_ptr<ChildProcess> process_;
    std::uint16_t entryPoints_;
    bool gone_ = false;
};

// The bridge program for a library of the given width: "gbp-bridge32.exe" or "gbp-bridge64.exe".
std::string bridgeProgramName(bool library64);
