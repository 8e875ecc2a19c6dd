#pragma once

#include "link/phone_link.h"

#include <optional>
#include <string>

// Whoever started a phone command, as the command's steps see them: the manager's window with
// its status bar and message boxes, or zav3ctl with its standard error and its arguments.
class CommandUser {
public:
    virtual ~CommandUser() = default;

    // The progress and result texts of a command ("Uploading data...", "Uploaded!").
    virtual void status(const std::string& text) = 0;

    // A message box: an error ("ERROR"), a success note ("OK!"), or a plain note.
    virtual void message(const std::string& text, const std::string& caption) = 0;

    // The port to enter GBP mode on, as chosen at the moment it is asked (1 = COM1).
    virtual int port() const = 0;

    // Holds the port for this program until the command is over, so that no other program
    // talks to the phone meanwhile (held already: nothing more to do). The text to show when
    // another program holds it; nothing once it is held. A user that shares the phone with no
    // other program holds nothing.
    virtual std::optional<std::string> holdPort(int port) {
        (void)port;
        return std::nullopt;
    }

    // A probe has changed what the user is shown of the sections: show it now, while the
    // command goes on.
    virtual void sectionsChanged() {}

    // A command is under way, or is over (on every way out, errors included). The window keeps
    // its context menu closed in between; a command line has nothing to keep.
    virtual void commandRunning() {}
    virtual void commandOver() {}

    // A failure has been raised inside a period of GBP mode: the phone stays in GBP mode until
    // the failure's box has been shown, and is then to be let out of it through `link`. A user
    // with no box of its own to show first lets it out at once.
    virtual void endGbpModeAfterBox(PhoneLink& link) { link.EndGBPMode(); }
};

// The link a command talks to the phone over, and who started it.
struct PhoneSession {
    PhoneLink& link;
    CommandUser& user;
};

// Holds the user's port for the rest of the command. When another program holds it, shows who
// ("COM1 is in use by zav3ctl (process 1234)", "ERROR") and answers false: the command ends
// there, before any call to the link.
bool holdUserPort(CommandUser& user);
