#pragma once

#include "link/phone_link.h"

#include <ostream>
#include <string>

// A trace of the link for an owner to attach to a report: every call with its arguments, its
// result and how long it took, one line each, as
// "gbp: ReadNVMFile(group 18, slot 9, size 128) = 128 (0.214 ms)".
std::string linkTraceLine(const LinkCall& call);

// Whether the environment asks for the trace: ZAV3_TRACE set to anything but "" or "0".
bool traceRequestedByEnvironment();

// An observer that writes each call's line to the stream.
LinkObserver linkTraceTo(std::ostream& out);
