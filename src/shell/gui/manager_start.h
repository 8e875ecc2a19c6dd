#pragma once

#include "shell/gui/main_form.h"

#include <memory>
#include <ostream>
#include <string>

class DialogService;

// Starts the manager of the program at programPath: binds the link library from the folders
// where this program looks for it (with the notice that Wine is starting, when that is slow),
// and creates the windows. When no library can be bound, its error box has been shown and every
// place tried, with the reason, is written to `errors` and, when logPath names one, appended to
// that log with the time, for a program started from a menu whose errors nobody sees; nothing is
// returned then, and the program ends with status 1. A log that cannot be written changes
// nothing else.
std::unique_ptr<TForm1> startManager(DialogService& dialogs, const std::string& programPath,
                                     std::ostream& errors, const std::string& logPath = {});
