#pragma once

#include <functional>

class DialogService;

// Runs the program. An error that escapes start-up or the message loop is shown in the error
// box (with its text when it is one of the program's own errors, else with an empty text), and
// the program then ends with status 1.
int runReportingFatalErrors(DialogService& dialogs, const std::function<int()>& run);
