#include "link/gbp_mode_period.h"
#include "shell/main_window.h"
#include "sections/gui/section_browser.h"
#include "sections/gui/watched_sections.h"

namespace {

constexpr const char* RefreshedText = "Refreshed!";

} // namespace

void refreshSelectedSection(MainWindow& window) {
    // Without a slot row there is no section to refresh (and no entry to write).
    runOnSelectedSection(window, [&window](SectionAddress at) {
        auto period = enterGbpMode(window.session());
        if (!period)
            return;
        // A failed probe has shown its error; the row then keeps what it showed.
        const ProbeInto into = probeIntoRow(window.readsHeaders(), at);
        probeSection(window.session(), at.group, at.slot, into.readHeader, into.entry);
        period->end();
        window.repaintGrid();
        window.setStatusText(RefreshedText);
    });
}
