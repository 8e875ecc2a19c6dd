/*
 * Hooks an optional stderr timing mark onto the window's first drawn frame.
 */
#include "shell/gui/first_shown_mark.h"

#include "shell/gui/first_frame.h"

#include <cstdio>
#include <cstdlib>

void markWhenFirstShown(QWidget& window) {
    const char* asked = std::getenv(FirstShownMarkVariable);
    // A variable that is set but empty asks for nothing.
    if (!asked || !*asked)
        return;
    afterFirstFrame(window, [] {
        std::fputs(FirstShownMarkLine, stderr);
        std::fflush(stderr);
    });
}
