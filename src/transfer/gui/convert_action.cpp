#include "sections/gui/selected_section.h"
#include "shell/gui/experts_form.h"
#include "shell/gui/main_form.h"
#include "transfer/section_convert.h"

#include <QAction>
#include <QComboBox>

// Converts a UFIF 2.0 program inside the phone; the erase runs as the menu's own Clear, with
// its own GBP mode period and texts, and only while the menu offers it.
void TForm1::ConvertActionExecute() {
    runOnSelectedSection(*this, [this](SectionAddress at) {
        convertSection(
            session(), at, [] { return ExpertsForm->FWComboBox->currentText().toStdString(); },
            ScratchProgramName, [this] { ClearAction->trigger(); }, probeInto(at));
    });
}
