#pragma once

#include "shell/gui/main_form.h"

#include <QRect>

#include <functional>
#include <vector>

class QPushButton;

// A button of the main window's panel: its caption and place, whether it shows, the window's
// name for it (none for a button the window need not name) and what a click runs.
struct PanelButton {
    QPushButton* TForm1::*name;
    const char* caption;
    QRect place;
    bool shown;
    std::function<void(TForm1&)> click;
    TForm1::ErrorReopensMenu reopens;
};

// The panel's buttons, each list in the order the Tab key visits them: those left of and above
// the check box "Additional info in full refresh", and those after it. A new button is one line
// here and its command in its subsystem's window code.
const std::vector<PanelButton>& buttonsBeforeCheckBox();
const std::vector<PanelButton>& buttonsAfterCheckBox();
