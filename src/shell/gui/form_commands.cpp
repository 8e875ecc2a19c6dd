// How the main window runs a command: every error ends in its box, the ports a command held are
// let go when it is over and while its boxes and dialogs wait, LinkIdle follows the command, and
// GBP mode left open by a failure ends after the failure's box.

#include "link/command_log.h"
#include "link/phone_link.h"
#include "platform/gui/dialog_service.h"
#include "platform/zav_error.h"
#include "shell/gui/link_idle.h"
#include "shell/gui/main_form.h"

#include <utility>

void TForm1::runGuarded(const std::function<void()>& handler, ErrorReopensMenu reopens,
                        std::string name) {
    // A handler run inside another (an action of the grid's menu) names the command.
    const std::string outerName = commandName_;
    if (!name.empty())
        commandName_ = std::move(name);
    // The ports are let go however the handler ends: another program may use them then.
    struct HandlerScope {
        TForm1& form;
        explicit HandlerScope(TForm1& owner) : form(owner) { ++form.handlerDepth_; }
        ~HandlerScope() {
            // A failure that left GBP mode for its box and was then caught on the way out has no
            // box of its own: the phone leaves GBP mode with the handler.
            form.endGbpModeLeftForBox();
            if (--form.handlerDepth_ == 0)
                form.ports_.releaseAll();
        }
    } scope(*this);
    // Nothing may cross the event loop: every error ends here, in the error box.
    try {
        handler();
    } catch (...) {
        endAfterError(shownErrorText(std::current_exception()), reopens);
    }
    if (commandLoggedAt_ == handlerDepth_) {
        link_.log().add(commandName_ + " ended" +
                        (commandError_.empty() ? "" : " with the box \"" + commandError_ + "\"") +
                        ": " + commandPlaceOf(link_, selectedPort()));
        commandLoggedAt_ = 0;
        commandError_.clear();
    }
    commandName_ = outerName;
}

std::optional<std::string> TForm1::holdPort(int port) {
    return ports_.hold(port, portPlaceOf(link_));
}

void TForm1::letGoOfPortsWhileWaiting() {
    // In GBP mode (a failure's box comes before its end) the phone is still this program's.
    if (!link_.inGbpMode() && gbpModeLeftForBox_ == nullptr)
        ports_.releaseAll();
}

void TForm1::endAfterError(const std::string& text, ErrorReopensMenu reopens) {
    // A phone command that an error ends had closed the grid's menu: open it again. Handlers
    // that never talk to the phone leave it as they found it, so that no error of theirs opens
    // the menu before the first refresh.
    if (reopens == ErrorReopensMenu::Yes)
        commandOver();
    showError(text);
    endGbpModeLeftForBox();
}

void TForm1::endGbpModeAfterBox(PhoneLink& link) {
    gbpModeLeftForBox_ = &link;
}

void TForm1::endGbpModeLeftForBox() {
    if (PhoneLink* link = std::exchange(gbpModeLeftForBox_, nullptr))
        link->EndGBPMode();
}

void TForm1::showError(const std::string& text) {
    if (commandLoggedAt_ != 0)
        commandError_ = text;
    dialogs_.showMessage(text, ErrorCaption);
}

void TForm1::commandRunning() {
    LinkIdle = false;
    if (commandLoggedAt_ == 0 && handlerDepth_ > 0) {
        commandLoggedAt_ = handlerDepth_;
        commandError_.clear();
        link_.logFailuresAnew();
        link_.log().add((commandName_.empty() ? std::string("a command") : commandName_) +
                        " starts: " + commandPlaceOf(link_, selectedPort()));
    }
}

void TForm1::commandOver() {
    LinkIdle = true;
}

void TForm1::message(const std::string& text, const std::string& caption) {
    if (commandLoggedAt_ != 0 && caption == ErrorCaption)
        commandError_ = text;
    dialogs_.showMessage(text, caption);
}
