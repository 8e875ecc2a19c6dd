#pragma once

#include "link/phone_session.h"

#include <ostream>
#include <string>

// How the status texts show on standard error: not at all (not a terminal), or as one line that
// each new text replaces, cleared by an escape sequence or, on a console that shows escape
// sequences as text, by spaces over what is left of the old text.
enum class ProgressLine { Off, Escapes, Spaces };

// zav3ctl as the user a phone command reports to: errors, and the other messages unless quiet,
// go to standard error as lines; the status texts show there as one progress line.
class CliUser : public CommandUser {
public:
    CliUser(std::ostream& err, ProgressLine progress, int port)
        : err_(err), progress_(progress), port_(port) {}
    ~CliUser() override { endProgress(); }

    void status(const std::string& text) override;
    void message(const std::string& text, const std::string& caption) override;
    int port() const override { return port_; }

    // Success notes are left out (a command that reports on its own says what it did).
    void setQuiet(bool quiet) { quiet_ = quiet; }

    // A line of the command's own, below any progress line.
    void say(const std::string& text);

    // A question, left open on its line for the answer.
    void ask(const std::string& question);

    // Whether an error box was shown since the last time this was reset.
    bool errorShown() const { return errorShown_; }
    void resetErrors() { errorShown_ = false; }

    // Ends the progress line, so what follows starts on a line of its own.
    void endProgress();

private:
    std::ostream& err_;
    ProgressLine progress_;
    int port_;
    bool quiet_ = false;
    bool progressOpen_ = false;
    std::size_t progressWidth_ = 0; // the characters the progress line shows
    bool errorShown_ = false;
};
