#include "cli/cli_user.h"

#include "platform/message_captions.h"

void CliUser::status(const std::string& text) {
    if (!progress_)
        return;
    // Back to the line's start, the new text, the rest of the old one cleared.
    err_ << "\r" << text << "\033[K" << std::flush;
    progressOpen_ = true;
}

void CliUser::endProgress() {
    if (!progressOpen_)
        return;
    err_ << "\n";
    progressOpen_ = false;
}

void CliUser::say(const std::string& text) {
    endProgress();
    err_ << text << "\n";
}

void CliUser::message(const std::string& text, const std::string& caption) {
    const bool error = caption == ErrorCaption;
    if (error)
        errorShown_ = true;
    if (!error && quiet_)
        return;
    say(error ? "zav3ctl: " + text : text);
}
