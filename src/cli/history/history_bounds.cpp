/*
 * Decides which history entries go. First, each entry before ownFrom that is older than maxDays is
 * dropped. Then, oldest first, more of those earlier entries go until the kept sizes fit maxMiB.
 */
#include "cli/history/history_bounds.h"

#include <algorithm>

std::vector<bool> entriesPastBounds(const std::vector<HistoryEntry>& entries, std::size_t ownFrom,
                                    const HistoryBounds& bounds, std::int64_t now) {
    std::vector<bool> goes(entries.size(), false);
    const std::size_t older = std::min(ownFrom, entries.size());
    const std::int64_t maxAge = static_cast<std::int64_t>(bounds.maxDays) * 86400;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i < older && now - entries[i].time > maxAge)
            goes[i] = true;
        else
            total += static_cast<std::uint64_t>(entries[i].size);
    }
    const std::uint64_t maxBytes = static_cast<std::uint64_t>(bounds.maxMiB) * 1024 * 1024;
    // Only entries before older can go, so when the command's own entries alone exceed maxMiB the
    // total stays above the bound.
    for (std::size_t i = 0; i < older && total > maxBytes; ++i) {
        if (!goes[i]) {
            goes[i] = true;
            total -= static_cast<std::uint64_t>(entries[i].size);
        }
    }
    return goes;
}
