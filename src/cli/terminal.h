#pragma once

// Whether standard input or standard error is a terminal, where a person reads and answers. On
// Windows that is a console; a device such as NUL is not one.
bool standardInputIsTerminal();
bool standardErrorIsTerminal();

// Standard error's console as zav3ctl writes to it, for as long as this object lives. On Windows
// the console is asked to act on escape sequences, as a terminal does, and put back as it was
// when the program ends. Elsewhere a terminal takes them as it is.
class ConsoleText {
public:
    ConsoleText();
    ~ConsoleText();
    ConsoleText(const ConsoleText&) = delete;
    ConsoleText& operator=(const ConsoleText&) = delete;

    // Whether standard error, when it is a terminal, acts on escape sequences rather than
    // showing them: false for a console that cannot be asked to.
    bool errorTakesEscapes() const { return errorTakesEscapes_; }

private:
    bool errorTakesEscapes_ = true;
    unsigned long errorMode_ = 0; // standard error's console mode, to restore
    bool errorModeChanged_ = false;
};
