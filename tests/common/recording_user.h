#pragma once

#include "link/phone_session.h"

#include <string>
#include <vector>

// A command user that keeps everything a command's steps tell it in one list, in order, so a
// test sees whether a box came before or after a status change or the end of the command:
//   "status: <text>"      a status text
//   "<caption>: <text>"   a message box ("ERROR: Can't Init GPB Mode")
//   "running", "over"     the command is under way, the command is over
//   "shown"               the sections changed on screen, only when showsRecorded is set
class RecordingUser : public CommandUser {
public:
    void status(const std::string& text) override;
    void message(const std::string& text, const std::string& caption) override;
    int port() const override;
    void sectionsChanged() override;
    void commandRunning() override;
    void commandOver() override;

    std::vector<std::string> seen;
    // The port the steps are told to enter GBP mode on.
    int chosenPort = 1;
    // Most steps show the sections as a matter of course; a test of when they do turns this on.
    bool showsRecorded = false;
};
