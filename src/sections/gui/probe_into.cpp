#include "sections/gui/watched_sections.h"
#include "sections/section_probe.h"
#include "sections/slot_row.h"
#include "shell/gui/main_form.h"

#include <QCheckBox>

ProbeInto TForm1::probeInto(SectionAddress at) {
    return {CheckBox1->isChecked(),
            SectionTable[static_cast<std::size_t>(rowShowing(watchedRanges(), at.group, at.slot))]};
}
