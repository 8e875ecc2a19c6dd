#pragma once

#include "shell/gui/main_form.h"

#include <memory>
#include <string>

class DialogService;

// Creates the main window (which binds the link library) and says how its four dialogs are made,
// each the first time it is needed. Without the link library only its error box has been shown and
// nothing is returned: the program then ends without showing a window or touching the settings.
std::unique_ptr<TForm1> createManagerWindows(DialogService& dialogs, TForm1::LinkBinder bindLink,
                                             const std::string& settingsPath);
