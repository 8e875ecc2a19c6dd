#include "link/link_idle.h"
#include "sections/section_probe.h"
#include "sections/slot_row.h"
#include "shell/main_form.h"

#include <QCheckBox>

namespace {

constexpr const char* UpdatedText = "Updated!";
constexpr const char* UpdateDoneText = "Update done!";
constexpr const char* NoCaption = "";

} // namespace

void TForm1::Button1Click() {
    // Also covers ranges without a slot, where no probe runs to set it.
    LinkIdleGuard idle;
    LinkIdle = false;
    const auto rowEntry = [](int group, int slot) -> SectionEntry& {
        return SectionTable[static_cast<std::size_t>(rowShowing(group, slot))];
    };
    // Each row is shown as soon as it is known.
    if (!probeRanges(session(), watchedRanges(), CheckBox1->isChecked(), rowEntry))
        return;
    setStatusText(UpdatedText);
    message(UpdateDoneText, NoCaption);
}
