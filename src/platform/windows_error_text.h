#pragma once

#include <string>

// The system's own text for a Windows error code, in UTF-8; empty when it has none. Read as
// UTF-16, so that a Windows in another language says it in its own script: the narrow text
// would come in the system's code page.
std::string windowsErrorText(unsigned long code);
