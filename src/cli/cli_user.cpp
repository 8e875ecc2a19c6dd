#include "cli/cli_user.h"

#include "cli/printable_text.h"
#include "platform/message_captions.h"

void CliUser::status(const std::string& text) {
    if (!progress_)
        return;
    // Back to the line's start, the new text, the rest of the old one cleared.
    err_ << "\r" << printableText(text) << "\033[K" << std::flush;
    progressOpen_ = true;
}

// The progress line is wiped, not left behind: what stays on the terminal is what was said.
void CliUser::endProgress() {
    if (!progressOpen_)
        return;
    err_ << "\r\033[K" << std::flush;
    progressOpen_ = false;
}

void CliUser::say(const std::string& text) {
    endProgress();
    err_ << text << "\n" << std::flush;
}

void CliUser::ask(const std::string& question) {
    endProgress();
    err_ << question << std::flush;
}

void CliUser::message(const std::string& text, const std::string& caption) {
    const bool error = caption == ErrorCaption;
    if (error)
        errorShown_ = true;
    if (!error && quiet_)
        return;
    // The window's box keeps its text; here the owner is pointed to what finds the cause.
    if (error && text == CantInitGbpModeText)
        say("zav3ctl: " + text + " on COM" + std::to_string(port()) + ": run zav3ctl doctor");
    else
        say(error ? "zav3ctl: " + text : text);
}
