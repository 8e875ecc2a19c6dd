#include "platform/gui/lazy_dialog.h"

#include <utility>

void LazyDialog::makeControlsOnce() {
    if (controlsMade_)
        return;
    controlsMade_ = true;
    makeControls();
    for (const auto& step : std::exchange(waiting_, {}))
        step();
}

void LazyDialog::onControls(std::function<void()> step) {
    if (controlsMade_)
        step();
    else
        waiting_.push_back(std::move(step));
}

void LazyDialog::setVisible(bool visible) {
    // Before the dialog shows, however it is shown: exec(), show() or a test's own show.
    if (visible)
        makeControlsOnce();
    QDialog::setVisible(visible);
}
