#pragma once

#include <string>
#include <vector>

// Fixes as a user types them: commands quoted for the shell, and those that need the
// administrator written so that they run as they stand on the system at hand.

// A command as a user would type it, each argument quoted where the shell needs it.
std::string shellText(const std::vector<std::string>& command);

// This user's login name from the password database ($USER may be empty or another's); the
// user's number when the database has no entry.
std::string userName();

// The commands run as root one after the other, each only once the one before has succeeded:
// "sudo A && sudo B" where sudo is installed, else "su - -c 'A && B'" (a stock Debian has no
// sudo; "su -" runs them with root's PATH, which has /usr/sbin where a user's does not).
std::string asRoot(const std::vector<std::vector<std::string>>& commands);
