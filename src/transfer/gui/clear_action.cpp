/*
 * Erases the selected section inside a command scope, probing it into its row's entry; without a
 * slot row nothing happens.
 */
#include "shell/main_window.h"
#include "transfer/gui/transfer_actions.h"
#include "transfer/section_transfers.h"

void clearSelectedSection(MainWindow& window) {
    runOnSelectedSection(window, [&window](SectionAddress at) {
        eraseSection(window.session(), at, window.probeInto(at));
    });
}
