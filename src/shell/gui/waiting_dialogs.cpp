/*
 * Each call first runs the before-waiting callback, so the window lets go of the port before
 * anything waits on the user, then passes unchanged to the wrapped service.
 */
#include "shell/gui/waiting_dialogs.h"

void WaitingDialogs::showMessage(const std::string& text, const std::string& caption) {
    beforeWaiting_();
    shown_.showMessage(text, caption);
}

bool WaitingDialogs::confirm(const std::string& question) {
    beforeWaiting_();
    return shown_.confirm(question);
}

std::optional<std::string> WaitingDialogs::chooseFile(FileDialogId dialog) {
    beforeWaiting_();
    return shown_.chooseFile(dialog);
}

int WaitingDialogs::execModal(QDialog& dialog) {
    beforeWaiting_();
    return shown_.execModal(dialog);
}
