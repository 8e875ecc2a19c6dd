#pragma once

#include <functional>

class QWidget;

// Runs `then` once the top-level `window` is on the screen with its first frame drawn and flushed
// (on the turn of the event loop after its first expose), whether it is shown already or later.
// What is asked for one window runs in the order asked, each once. Nothing runs when the window
// goes first.
void afterFirstFrame(QWidget& window, std::function<void()> then);
