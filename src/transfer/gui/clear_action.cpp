#include "sections/gui/selected_section.h"
#include "shell/gui/main_form.h"
#include "transfer/section_transfers.h"

// Erases the selected section. No confirmation: the context menu is the confirmation, and
// Convert runs this as one of its steps.
void TForm1::ClearActionExecute() {
    runOnSelectedSection(*this,
                         [this](SectionAddress at) { eraseSection(session(), at, probeInto(at)); });
}
