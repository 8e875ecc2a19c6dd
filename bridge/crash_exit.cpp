/*
 * Turns any unhandled exception into an immediate exit with the crash code, and keeps the system's
 * error dialogs from appearing.
 */
#include "crash_exit.h"

#include "bridge_exit_codes.h"

#include <windows.h>

namespace {

LONG WINAPI endAtOnce(EXCEPTION_POINTERS*) {
    TerminateProcess(GetCurrentProcess(), exit_status::LibraryCrashed);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void endProcessOnCrash() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(endAtOnce);
}
