/*
 * Turns each callback of a command's user into one text appended to seen, so statuses, boxes and
 * the command's start and end share a single ordered list; port answers chosenPort.
 */
#include "recording_user.h"

void RecordingUser::status(const std::string& text) {
    seen.push_back("status: " + text);
}

void RecordingUser::message(const std::string& text, const std::string& caption) {
    seen.push_back(caption + ": " + text);
}

int RecordingUser::port() const {
    return chosenPort;
}

void RecordingUser::sectionsChanged() {
    if (showsRecorded)
        seen.push_back("shown");
}

void RecordingUser::commandRunning() {
    seen.push_back("running");
}

void RecordingUser::commandOver() {
    seen.push_back("over");
}
