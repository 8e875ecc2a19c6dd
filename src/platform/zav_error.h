#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

// The one error type that a command raises when it cannot go on (a file that cannot be
// opened, a text that is not a number, ...). It carries the exact text the user sees; the
// handler wrapper shows it in a message box and the program carries on.
class ZavError : public std::runtime_error {
public:
    explicit ZavError(const std::string& text, std::string reason = {})
        : std::runtime_error(text), reason_(std::move(reason)) {}

    // Why the system refused, when it said ("No space left on device"). The window's box shows
    // the text alone; a command line adds this to it.
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// Replaces the first "%s" of a message template with the given text.
std::string formatMessage(const std::string& pattern, const std::string& value);

// The error's text followed by its reason, when it has one: "Cannot create file x: No space
// left on device".
std::string textWithReason(const ZavError& error);

// The text the error display shows for an error that ended a handler or the program: the
// program's own errors carry the text the user is meant to read; any other (one of the system or
// of a library) is shown with an empty text.
std::string shownErrorText(const std::exception_ptr& error);
