/*
 * Checks that afterFirstFrame runs its callbacks only once the window has been shown and exposed,
 * each exactly once, in the order they were asked for. Callbacks asked for later than the first
 * frame still run, and none runs if the window is destroyed first.
 */
#include "shell/gui/first_frame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace {

// Lets the event loop run until `done` holds, for at most two seconds.
template <typename Done> bool runEventsUntil(Done done) {
    // The wait is bounded so that a callback that never comes fails the check instead of hanging
    // the test.
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asks again after the loop, so the result tells whether the condition held, not whether time
    // ran out.
    return done();
}

TEST(FirstFrame, WhatIsAskedRunsOnceInOrderAfterTheWindowIsExposed) {
    QWidget window;
    std::string ran;
    bool exposedWhenRun = false;
    afterFirstFrame(window, [&] {
        ran += "a";
        exposedWhenRun = window.windowHandle()->isExposed();
    });
    QApplication::processEvents();
    EXPECT_EQ(ran, "") << "nothing runs before the window is shown";
    window.show();
    // Asked for after show() but possibly before exposure, so it must queue behind "a".
    afterFirstFrame(window, [&] { ran += "b"; });
    ASSERT_TRUE(runEventsUntil([&] { return ran.size() == 2; })) << ran;
    EXPECT_EQ(ran, "ab");
    EXPECT_TRUE(exposedWhenRun);
    window.hide();
    window.show();
    // Spins the full two seconds so that any late rerun would show up.
    runEventsUntil([] { return false; });
    EXPECT_EQ(ran, "ab") << "only the first frame counts";
    afterFirstFrame(window, [&] { ran += "c"; });
    EXPECT_TRUE(runEventsUntil([&] { return ran == "abc"; }))
        << "asked once the window is on the screen, it runs at once: " << ran;
}

TEST(FirstFrame, AWindowThatGoesFirstRunsNothing) {
    bool ran = false;
    {
        QWidget window;
        afterFirstFrame(window, [&] { ran = true; });
        window.show();
    }
    // Spins the full time so that any callback still pending would get its chance to run.
    runEventsUntil([] { return false; });
    EXPECT_FALSE(ran);
}

} // namespace
