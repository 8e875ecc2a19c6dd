#include "platform/gui/lazy_dialog.h"

void LazyDialog::makeControlsOnce() {
    if (controlsMade_)
        return;
    controlsMade_ = true;
    makeControls();
}

void LazyDialog::setVisible(bool visible) {
    // Before the dialog shows, however it is shown: exec(), show() or a test's own show.
    if (visible)
        makeControlsOnce();
    QDialog::setVisible(visible);
}
