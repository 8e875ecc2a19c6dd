#include "sections/gui/selected_section.h"
#include "sections/gui/watched_sections.h"

#include "sections/slot_row.h"
#include "shell/gui/link_idle.h"
#include "shell/gui/main_form.h"

std::optional<SectionAddress> selectedSection(const TForm1& form) {
    const int row = form.currentRow();
    if (!isSlotRow(watchedRanges(), row))
        return std::nullopt;
    return addressForRow(watchedRanges(), row);
}

void runOnSelectedSection(const TForm1& form, const std::function<void(SectionAddress)>& command) {
    const auto at = selectedSection(form);
    if (!at)
        return;
    const LinkIdleGuard commandRuns;
    command(*at);
}
