#pragma once

// Makes a crash in the library end the bridge at once with exit_status::LibraryCrashed, so its
// output closes and the binding sees the link gone, instead of a crash dialog or a debugger
// (Wine's winedbg) keeping the process alive. Also keeps the system from asking the user about
// missing drives or dependencies while the library loads.
void endProcessOnCrash();
