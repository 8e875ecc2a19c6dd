/*
 * Tells whether standard input and standard error are terminals. On Windows it also turns on
 * escape sequences in standard error's console for as long as a ConsoleText lives, and restores
 * the old mode afterwards. Elsewhere isatty answers, and ConsoleText does nothing.
 */
#include "cli/terminal.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#if defined(_WIN32)

namespace {

bool isConsole(DWORD which) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

} // namespace

bool standardInputIsTerminal() {
    return isConsole(STD_INPUT_HANDLE);
}

bool standardErrorIsTerminal() {
    return isConsole(STD_ERROR_HANDLE);
}

ConsoleText::ConsoleText() {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    // Not a console (a file, a pipe, NUL): nothing is changed and errorTakesEscapes_ keeps its
    // default.
    if (!GetConsoleMode(error, &mode))
        return;
    errorTakesEscapes_ = (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    if (errorTakesEscapes_)
        return;
    // An older console refuses the mode: it then shows every escape sequence as text.
    if (SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
        errorTakesEscapes_ = true;
        errorMode_ = mode;
        // Only a mode this object changed is restored, so a console that already had escapes on is
        // left as it was.
        errorModeChanged_ = true;
    }
}

ConsoleText::~ConsoleText() {
    if (errorModeChanged_)
        SetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), errorMode_);
}

#else

bool standardInputIsTerminal() {
    return isatty(0) != 0;
}

bool standardErrorIsTerminal() {
    return isatty(2) != 0;
}

ConsoleText::ConsoleText() = default;
ConsoleText::~ConsoleText() = default;

#endif
