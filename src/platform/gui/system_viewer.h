#pragma once

#include <string>

// Opens a file of the current folder in the system's viewer for its type: on Windows with the
// command line "start", elsewhere through the desktop's own way of opening files. Neither waits
// nor checks.
void openInSystemViewer(const std::string& relativeFileName);
