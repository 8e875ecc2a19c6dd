#include "crash_exit.h"

#include "exit_status.h"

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
