#pragma once

#include <functional>

// Runs the check as an ordinary user, for whom the system enforces file permissions: as itself
// when the tests already run as one, else in a child process that has dropped to "nobody"
// (uid and gid 65534). The check must not touch the test framework; its answer comes back as
// the child's exit status. Folders the check uses must be open to that user.
bool runAsOrdinaryUser(const std::function<bool()>& check);

// Whether the tests run as the administrator, who may read and write any file.
bool runningAsAdministrator();
