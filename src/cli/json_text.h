#pragma once

#include <string>

// A text as a JSON string, quotes included: UTF-8 kept, quotes, backslashes and control
// characters escaped, and the invisible layout characters of printableText as \u escapes.
std::string jsonString(const std::string& text);
