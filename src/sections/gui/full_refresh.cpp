#include "sections/gui/watched_sections.h"
#include "sections/section_probe.h"
#include "shell/gui/link_idle.h"
#include "shell/gui/main_form.h"

#include <QCheckBox>

namespace {

constexpr const char* UpdatedText = "Updated!";
constexpr const char* UpdateDoneText = "Update done!";
constexpr const char* NoCaption = "";

} // namespace

void TForm1::Button1Click() {
    // Also covers ranges without a slot, where no probe runs to set it.
    const LinkIdleGuard commandRuns;
    const auto rowEntry = [this](int group, int slot) -> SectionEntry& {
        return probeInto({group, slot}).entry;
    };
    // Each row is shown as soon as it is known.
    if (!probeRanges(session(), watchedRanges(), CheckBox1->isChecked(), rowEntry))
        return;
    setStatusText(UpdatedText);
    message(UpdateDoneText, NoCaption);
}
