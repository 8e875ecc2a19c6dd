#pragma once

#include "cli/history/history_journal.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// How much of zav3ctl's history is kept: the entries older than maxDays go, then the oldest ones
// while all of them together hold more than maxMiB; the entries of the command under way always
// stay, so that what it is about to change can be put back.
struct HistoryBounds {
    int maxMiB = 64;
    int maxDays = 90;
};

inline constexpr int MostHistoryMiB = 1024 * 1024; // 1 TiB
inline constexpr int MostHistoryDays = 36500;

// For each entry (oldest first), whether it goes; the entries from `ownFrom` on are the command's
// own. An entry dated after `now` (a clock put back) is taken as new.
std::vector<bool> entriesPastBounds(const std::vector<HistoryEntry>& entries, std::size_t ownFrom,
                                    const HistoryBounds& bounds, std::int64_t now);
