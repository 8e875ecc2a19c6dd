/*
 * Wraps the program's run so that any exception escaping it becomes an error box and exit status
 * 1.
 */
#include "shell/gui/fatal_errors.h"

#include "platform/gui/dialog_service.h"
#include "platform/zav_error.h"

int runReportingFatalErrors(DialogService& dialogs, const std::function<int()>& run) {
    try {
        return run();
    } catch (...) {
        dialogs.showMessage(shownErrorText(std::current_exception()), ErrorCaption);
    }
    return 1;
}
