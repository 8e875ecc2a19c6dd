#include "cli/cli_user.h"

#include "cli/printable_text.h"
#include "platform/message_captions.h"

namespace {

// The characters a UTF-8 text shows as, one for each that does not continue another.
std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

} // namespace

void CliUser::status(const std::string& text) {
    if (progress_ == ProgressLine::Off)
        return;
    // Back to the line's start, the new text, the rest of the old one cleared.
    const std::string shown = printableText(text);
    err_ << "\r" << shown;
    const std::size_t width = characterCount(shown);
    if (progress_ == ProgressLine::Escapes)
        err_ << "\033[K";
    else if (width < progressWidth_)
        err_ << std::string(progressWidth_ - width, ' ');
    err_ << std::flush;
    progressWidth_ = width;
    progressOpen_ = true;
}

// The progress line is wiped, not left behind: what stays on the terminal is what was said.
void CliUser::endProgress() {
    if (!progressOpen_)
        return;
    if (progress_ == ProgressLine::Escapes)
        err_ << "\r\033[K";
    else
        err_ << "\r" << std::string(progressWidth_, ' ') << "\r";
    err_ << std::flush;
    progressOpen_ = false;
    progressWidth_ = 0;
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
