#include "shell/main_window.h"
#include "transfer/gui/transfer_actions.h"
#include "transfer/section_convert.h"

// Only while the menu offers Clear does the erase run.
void convertSelectedSection(MainWindow& window, const std::function<void()>& clear) {
    runOnSelectedSection(window, [&window, &clear](SectionAddress at) {
        convertSection(
            window.session(), at, [&window] { return window.firmwareTarget(); }, ScratchProgramName,
            clear, window.probeInto(at));
    });
}
