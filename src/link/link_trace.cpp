/*
 * Turns each answered link call into one trace line and sends those lines to a stream, and tells
 * whether the environment asks for a trace.
 */
#include "link/link_trace.h"

#include "platform/program_layout.h"

#include <cstdio>
#include <string_view>

std::string linkTraceLine(const LinkCall& call) {
    const std::string_view name = call.name;
    std::string arguments;
    if (name == "InitGBPMode") {
        arguments = "port " + std::to_string(call.port);
    } else if (call.group >= 0) {
        arguments = "group " + std::to_string(call.group) + ", slot " + std::to_string(call.slot);
        if (name == "ReadNVMFile")
            arguments += ", size " + std::to_string(call.length);
        else if (name == "WriteNVMFile")
            arguments += ", length " + std::to_string(call.length);
    }
    char took[32];
    // took is in microseconds and is shown as milliseconds to three places: 214 becomes " (0.214
    // ms)".
    std::snprintf(took, sizeof took, " (%.3f ms)", static_cast<double>(call.took.count()) / 1000.0);
    return "gbp: " + std::string(name) + "(" + arguments + ") = " + std::to_string(call.result) +
           took;
}

bool traceRequestedByEnvironment() {
    const std::string value = environmentValue("ZAV3_TRACE");
    return !value.empty() && value != "0";
}

LinkObserver linkTraceTo(std::ostream& out) {
    // The stream is held by reference, so it must outlive the observer. Each line is flushed as
    // soon as it is written.
    return [&out](const LinkCall& call) { out << linkTraceLine(call) << "\n" << std::flush; };
}
