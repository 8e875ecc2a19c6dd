#include "cli/terminal.h"

#if defined(_WIN32)
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

bool standardInputIsTerminal() {
    return isatty(0) != 0;
}

bool standardErrorIsTerminal() {
    return isatty(2) != 0;
}
