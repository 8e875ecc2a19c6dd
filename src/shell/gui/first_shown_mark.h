#pragma once

class QWidget;

// The variable that asks for the mark, and the line written.
inline constexpr const char* FirstShownMarkVariable = "ZAV3_STARTUP_MARK";
inline constexpr const char* FirstShownMarkLine = "zav3-startup-mark: window shown\n";

// When ZAV3_STARTUP_MARK is set, writes FirstShownMarkLine to stderr once the top-level `window`
// is on the screen with its first frame drawn, so that a start-up benchmark can time the program
// from outside; ask before anything else waits for that frame, so the mark comes first. Without
// the variable it does nothing at all.
void markWhenFirstShown(QWidget& window);
