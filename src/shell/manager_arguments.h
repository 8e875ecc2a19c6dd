#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// "--help" and "--version" are answered before any window exists, so they work without a
// display. Every other argument is left to the window system's toolkit.
// Returns the exit status when the program has answered and should end; nothing when the
// manager should start.
std::optional<int> answerCommandLine(const std::vector<std::string>& args,
                                     const std::string& programPath, std::ostream& out);
