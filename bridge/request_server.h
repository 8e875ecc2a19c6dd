#pragma once

#include "gbp_library.h"

#include <windows.h>

// What became of one request.
enum class Served {
    Answered,   // the entry point was called (or answered -1) and the response sent
    InputEnded, // the input ended before a request began
    BadRequest, // undecodable, or the input ended inside it
    OutputLost, // the response could not be written
};

// Reads one request from the input, calls the library, and writes the response. A request for
// an entry point the library lacks is answered -1, as a failed call would be; a write's data are
// read in full first all the same, so the next request starts where it should.
Served serveRequest(const GbpLibrary& library, HANDLE input, HANDLE output);
