#include "shell/main_window.h"
#include "sections/gui/section_browser.h"
#include "sections/gui/watched_sections.h"
#include "sections/menu_commands.h"

void openSectionMenu(MainWindow& window, ScreenPoint at) {
    // While a command talks to the phone the menu stays closed, so no second command can start.
    if (!window.linkIdle())
        return;
    // The menu acts on the selected row, never on the row under the pointer.
    const auto section = window.selectedSection();
    if (!section)
        return;
    window.showSectionMenu(commandsForEntry(entryOfSection(*section)), at);
}
