#pragma once

#include "platform/gui/dialog_service.h"

#include <functional>

// The window's dialog service as its commands see it: before any box or dialog waits for the
// user, the window is told, so that it lets go of the phone's port meanwhile (a box may wait for
// hours, and another program, a scheduled backup, may use the phone then). Everything else is
// the service's own.
class WaitingDialogs : public DialogService {
public:
    WaitingDialogs(DialogService& shown, std::function<void()> beforeWaiting)
        : shown_(shown), beforeWaiting_(std::move(beforeWaiting)) {}

    void showMessage(const std::string& text, const std::string& caption) override;
    bool confirm(const std::string& question) override;
    std::optional<std::string> chooseFile(FileDialogId dialog) override;
    int execModal(QDialog& dialog) override;

private:
    DialogService& shown_;
    std::function<void()> beforeWaiting_;
};
