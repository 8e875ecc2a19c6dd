#pragma once

#include "link/phone_session.h"
#include "sections/section_table.h"
#include "sections/slot_map.h"

#include <functional>

// Probes one section inside GBP mode: asks its size and, when readHeader is set, reads and
// classifies its first 128 bytes, then rewrites the entry as a whole. A failed probe shows its
// box and leaves the entry as it was. Returns the size, 0 for an empty section, or the negative
// result of the call that failed; the command is over for the user either way.
int probeSection(const PhoneSession& session, int group, int slot, bool readHeader,
                 SectionEntry& entry);

// The entry that records a section's probe.
using EntryFor = std::function<SectionEntry&(int group, int slot)>;

// How a command probes the section it has changed: with or without the header, into which
// entry.
struct ProbeInto {
    bool readHeader = true;
    SectionEntry& entry;
};

// What a probe found: its section and its result.
using AfterProbe = std::function<void(int group, int slot, int result)>;

// Full Refresh's steps: one period of GBP mode in which every big slot and then every small slot
// of the ranges is probed, in order. A failed probe ends its own range's pass only. Each probe
// that did not fail is shown at once; afterProbe, when given, hears of every probe. False when
// GBP mode could not be entered (after its box).
bool probeRanges(const PhoneSession& session, const SlotRanges& ranges, bool readHeader,
                 const EntryFor& entryFor, const AfterProbe& afterProbe = {});
