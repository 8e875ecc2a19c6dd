#pragma once

#include <string>

// Where the locks on the phone's ports are kept.

// Names one folder for every lock of both programs, in place of the folders below: tests give
// each of their runs a folder of its own, so that runs at the same time never meet.
inline constexpr const char* LockFolderVariable = "ZAV3_LOCK_DIR";

// The folder of the port locks that the manager and zav3ctl of one user share: $ZAV3_LOCK_DIR;
// else zav3manager/ in the user's runtime folder ($XDG_RUNTIME_DIR when it is an absolute path,
// else /run/user/UID when the system made it for this user); else /tmp/zav3manager-UID. On
// Windows: $ZAV3_LOCK_DIR, else zav3manager\ in the local application-data folder.
std::string portLockFolder();

// The machine's folder for the locks of serial devices: $ZAV3_LOCK_DIR, else /run/lock, else
// /var/lock; empty when there is none.
std::string deviceLockFolder();

// Makes the folder when it is missing (its parent must be there), as this user's alone, and
// checks it: a folder, not a link to one, of this user's, that nobody else may write into (one
// that others may read or enter is closed to them). False, with "PATH: reason", otherwise.
bool makePrivateFolder(const std::string& path, std::string& failure);
