#pragma once

#include <string>

// Where the locks on the phone's ports are kept.

// The folders that hold the locks on the phone's ports.
struct LockFolders {
    std::string ports;   // the port locks the manager and zav3ctl of one user share
    std::string devices; // the serial devices' locks, shared with every serial program; empty
                         // when there is none
};

// The folders this user's programs lock their ports in: portLockFolder() and deviceLockFolder().
LockFolders userLockFolders();

// The folder of the port locks that the manager and zav3ctl of one user share: zav3manager/ in
// the user's runtime folder ($XDG_RUNTIME_DIR when it is an absolute path, else /run/user/UID
// when the system made it for this user); else /tmp/zav3manager-UID. On Windows: the
// zav3manager\ folder in the local application-data folder.
std::string portLockFolder();

// The machine's folder for the locks of serial devices, where every serial program looks:
// /run/lock, else /var/lock; empty when there is none (and on Windows, which needs none).
std::string deviceLockFolder();

// Makes the folder when it is missing (its parent must be there), as this user's alone, and
// checks it: a folder, not a link to one, of this user's, that nobody else may write into (one
// that others may read or enter is closed to them). False, with "PATH: reason", otherwise.
bool makePrivateFolder(const std::string& path, std::string& failure);
