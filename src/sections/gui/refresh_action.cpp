#include "link/gbp_mode_period.h"
#include "sections/gui/selected_section.h"
#include "shell/gui/main_form.h"

namespace {

constexpr const char* RefreshedText = "Refreshed!";

} // namespace

void TForm1::RefreshActionExecute() {
    // Without a slot row there is no section to refresh (and no entry to write).
    runOnSelectedSection(*this, [this](SectionAddress at) {
        if (!enterGbpMode(session()))
            return;
        GbpModePeriod period(session());
        // A failed probe has shown its error; the row then keeps what it showed.
        const ProbeInto into = probeInto(at);
        probeSection(session(), at.group, at.slot, into.readHeader, into.entry);
        period.end();
        repaintGrid();
        setStatusText(RefreshedText);
    });
}
