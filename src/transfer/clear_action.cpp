#include "link/link_idle.h"
#include "sections/selected_section.h"
#include "shell/main_form.h"
#include "transfer/section_transfers.h"

// Erases the selected section. No confirmation: the context menu is the confirmation, and
// Convert runs this as one of its steps.
void TForm1::ClearActionExecute() {
    const auto at = selectedSection(*this);
    if (!at)
        return;
    LinkIdleGuard idleAgain;
    LinkIdle = false;
    eraseSection(session(), *at, probeInto(*at));
}
