#pragma once

#include "link/phone_session.h"
#include "sections/menu_commands.h"
#include "sections/section_probe.h"
#include "sections/slot_map.h"
#include "shell/window_placement.h"

#include <functional>
#include <optional>
#include <string>

class DialogService;

// The main window as a subsystem's window code sees it: the status bar, the grid's selected row
// and its repaint, the dialogs, the link, and the scope a phone command runs in. The window
// implements it; the handlers of the sections, transfers and the mod reach the window through
// nothing else, so none of them depends on the window's own header or on one another.
class MainWindow {
public:
    virtual DialogService& dialogs() = 0;

    // The status bar's one text.
    virtual void setStatusText(const std::string& text) = 0;
    // The error box ("ERROR").
    virtual void showError(const std::string& text) = 0;
    virtual void repaintGrid() = 0;

    // The section of the grid's selected row (the row the context menu acts on, never the one
    // under the pointer); nothing when that row shows no slot.
    virtual std::optional<SectionAddress> selectedSection() const = 0;
    // "Additional info in full refresh": whether a probe reads the section's header too.
    virtual bool readsHeaders() const = 0;
    // A probe of the section into the entry of the row that shows it, with the header read as
    // readsHeaders() says.
    virtual ProbeInto probeInto(SectionAddress at) = 0;
    // The firmware target the conversion is made for ("0x37BDD8 - Z7 4.5.6/4").
    virtual std::string firmwareTarget() const = 0;

    // The link and the window as the user of a phone command.
    virtual PhoneSession session() = 0;

    // Whether no phone command runs: the grid's menu opens only then.
    virtual bool linkIdle() const = 0;
    // Opens the grid's context menu at the point, with the commands offered enabled.
    virtual void showSectionMenu(const SectionCommands& offered, ScreenPoint at) = 0;

protected:
    ~MainWindow() = default;
};

// A phone command under way: the grid's menu stays closed from here until the scope ends, on
// every way out, errors included.
class CommandScope {
public:
    explicit CommandScope(MainWindow& window) : user_(window.session().user) {
        user_.commandRunning();
    }
    ~CommandScope() { user_.commandOver(); }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    CommandUser& user_;
};

// The opening of every command on the selected section: without a slot row the command does
// nothing; otherwise it runs on the row's section inside a command scope.
inline void runOnSelectedSection(MainWindow& window,
                                 const std::function<void(SectionAddress)>& command) {
    const auto at = window.selectedSection();
    if (!at)
        return;
    const CommandScope commandRuns(window);
    command(*at);
}
