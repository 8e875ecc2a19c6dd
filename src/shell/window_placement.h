#pragma once

#include <vector>

// Screen areas and window frames in screen pixels.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// How much of a title bar must lie on a screen for the user to take hold of it.
inline constexpr int ReachableTitleWidth = 48;

// Where a window's outer frame goes when its saved place is `frame`: that place, when its title
// bar (the frame's top titleBarHeight pixels) has ReachableTitleWidth pixels (or the whole bar,
// for a narrower window) on one screen; otherwise the place on the nearest screen that is
// closest to the saved one, with as much of the window on that screen as fits. Screens are the
// areas free for windows; without any, the saved place stands.
ScreenPoint placeOnScreens(const ScreenRect& frame, int titleBarHeight,
                           const std::vector<ScreenRect>& screens);
