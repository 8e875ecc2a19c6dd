#pragma once

#include <string>

// A name from the phone or a file name, safe to print on a terminal: control characters (C0,
// DEL, and the C1 controls that some terminals obey) are written as escapes ("\t", "\n", "\r",
// "\x1b", "\u009b"), so a name can neither break a one-line-per-entry format nor send the
// terminal a command.
std::string printableText(const std::string& text);
