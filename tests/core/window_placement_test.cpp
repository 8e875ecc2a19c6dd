/*
 * Checks where placeOnScreens puts a saved window frame, given a title bar height and the screens.
 * The first table expects a frame whose title bar can still be reached to keep its saved corner.
 * The second expects an unreachable one to be moved onto a screen. With no screens, the saved
 * corner is expected back unchanged.
 */
#include "shell/window_placement.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr int TitleBar = 20;
const ScreenRect Left{0, 0, 1024, 768};
// Right covers x 1024 to 1824 and y 100 to 700.
const ScreenRect Right{1024, 100, 800, 600}; // a second screen, lower down

TEST(WindowPlacement, AReachableTitleBarStaysWhereItWasSaved) {
    struct Case {
        const char* what;
        ScreenRect frame;
        ScreenPoint placed;
    };
    // The right-hand case leaves 48 pixels of bar on screen, which is enough to stay; 47, in the
    // next table, is not.
    const Case cases[] = {
        {"well inside", {240, 20, 332, 441}, {240, 20}},
        {"mostly off to the right, its bar's left end still there",
         {1024 + 800 - 48, 300, 332, 441},
         {1776, 300}},
        {"mostly off to the left", {48 - 332, 300, 332, 441}, {-284, 300}},
        {"hanging below the screen", {240, 700, 332, 441}, {240, 700}},
        {"on the second screen", {1100, 120, 332, 441}, {1100, 120}},
        {"across both screens", {900, 200, 332, 441}, {900, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(placeOnScreens(c.frame, TitleBar, {Left, Right}), c.placed);
    }
}

TEST(WindowPlacement, AnUnreachableTitleBarComesOntoTheNearestScreen) {
    struct Case {
        const char* what;
        ScreenRect frame;
        ScreenPoint placed;
    };
    // Moved corners sit against a screen's edge: 1492 is 1824 minus the width 332, 259 is 700
    // minus the height 441, and 327 is 768 minus 441.
    const Case cases[] = {
        {"its bar above the screen", {240, -10, 332, 441}, {240, 0}},
        {"far above", {240, -5000, 332, 441}, {240, 0}},
        {"too little of its bar on the right", {1024 + 800 - 47, 300, 332, 441}, {1492, 259}},
        {"far to the left", {-3000, 300, 332, 441}, {0, 300}},
        {"below the screens", {240, 2000, 332, 441}, {240, 327}},
        {"above the lower second screen", {1500, 50, 332, 441}, {1492, 100}},
        {"the largest place a file can hold", {INT_MAX, INT_MAX, 332, 441}, {1492, 259}},
        {"the smallest", {INT_MIN, INT_MIN, 332, 441}, {0, 0}},
        {"larger than the screen", {-500, -500, 2000, 1000}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(placeOnScreens(c.frame, TitleBar, {Left, Right}), c.placed);
    }
}

TEST(WindowPlacement, WithoutScreensThePlaceStands) {
    EXPECT_EQ(placeOnScreens({-9000, -9000, 10, 10}, TitleBar, {}), (ScreenPoint{-9000, -9000}));
}

} // namespace
