#pragma once

#include "cli/cli_context.h"

#include <string>

// Whether the owner agrees to a change: --yes, else the question asked on the terminal and "y"
// or "yes" answered. The question goes to standard error, where the terminal is, so that a
// command whose output goes to a file still shows what it asks. Raises UsageError, with
// `withoutTerminal` ("undo replaces what the phone holds"), when there is no terminal to ask on.
bool confirmed(CliContext& c, const std::string& question, const std::string& withoutTerminal);
