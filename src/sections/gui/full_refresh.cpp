#include "platform/gui/dialog_service.h"
#include "sections/gui/section_browser.h"
#include "sections/gui/watched_sections.h"
#include "sections/section_probe.h"
#include "shell/main_window.h"

namespace {

constexpr const char* UpdatedText = "Updated!";
constexpr const char* UpdateDoneText = "Update done!";
constexpr const char* NoCaption = "";

} // namespace

void fullRefresh(MainWindow& window) {
    // Also covers ranges without a slot, where no probe runs to set it.
    const CommandScope commandRuns(window);
    const auto rowEntry = [](int group, int slot) -> SectionEntry& {
        return entryOfSection({group, slot});
    };
    // Each row is shown as soon as it is known.
    if (!probeRanges(window.session(), watchedRanges(), window.readsHeaders(), rowEntry))
        return;
    window.setStatusText(UpdatedText);
    window.dialogs().showMessage(UpdateDoneText, NoCaption);
}
