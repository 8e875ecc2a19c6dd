/*
 * Form members that probe a section, or describe its probe, into the table entry of the row
 * showing it. They read the header only when CheckBox1 is checked.
 */
#include "sections/section_probe.h"
#include "sections/slot_row.h"
#include "shell/main_form.h"

#include <QCheckBox>

int TForm1::probeSection(int group, int slot) {
    SectionEntry& entry = SectionTable[static_cast<std::size_t>(rowShowing(group, slot))];
    return ::probeSection(session(), group, slot, CheckBox1->isChecked(), entry);
}

ProbeInto TForm1::probeInto(SectionAddress at) {
    return {CheckBox1->isChecked(),
            SectionTable[static_cast<std::size_t>(rowShowing(at.group, at.slot))]};
}
