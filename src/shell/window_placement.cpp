#include "shell/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace {

// Sums and distances in 64 bits: a saved place may hold any 32-bit number.
struct Span {
    std::int64_t begin;
    std::int64_t end; // exclusive
};

std::int64_t overlap(Span a, Span b) {
    return std::max<std::int64_t>(0, std::min(a.end, b.end) - std::max(a.begin, b.begin));
}

std::int64_t gap(Span a, Span b) {
    return std::max<std::int64_t>({0, b.begin - a.end, a.begin - b.end});
}

Span across(const ScreenRect& r) {
    return {r.left, std::int64_t{r.left} + r.width};
}
Span down(const ScreenRect& r) {
    return {r.top, std::int64_t{r.top} + r.height};
}

bool titleBarReachable(const ScreenRect& bar, const ScreenRect& screen) {
    const std::int64_t needed = std::min<std::int64_t>(ReachableTitleWidth, bar.width);
    return overlap(down(bar), down(screen)) == bar.height &&
           overlap(across(bar), across(screen)) >= needed;
}

// The start that keeps a length within a span where it fits, else at the span's start.
int clampedStart(std::int64_t start, std::int64_t length, Span within) {
    const std::int64_t last = std::max(within.begin, within.end - length);
    return static_cast<int>(std::clamp(start, within.begin, last));
}

} // namespace

ScreenPoint placeOnScreens(const ScreenRect& frame, int titleBarHeight,
                           const std::vector<ScreenRect>& screens) {
    const ScreenRect bar{frame.left, frame.top, std::max(frame.width, 1),
                         std::max(titleBarHeight, 1)};
    const ScreenRect* nearest = nullptr;
    // Squared distances of far-off places pass 64 bits; their order is all that counts.
    double nearestDistance = 0;
    for (const ScreenRect& screen : screens) {
        if (titleBarReachable(bar, screen))
            return {frame.left, frame.top};
        const auto dx = static_cast<double>(gap(across(bar), across(screen)));
        const auto dy = static_cast<double>(gap(down(bar), down(screen)));
        const double distance = dx * dx + dy * dy;
        if (!nearest || distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &screen;
        }
    }
    if (!nearest)
        return {frame.left, frame.top};
    return {clampedStart(frame.left, frame.width, across(*nearest)),
            clampedStart(frame.top, frame.height, down(*nearest))};
}
