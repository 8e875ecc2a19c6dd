#pragma once

#include <string>

// Where the locks on the phone's ports are kept.

// The folders that hold the locks on the phone's ports, where no other place tells.
struct LockFolders {
    std::string shared;  // the port locks of the manager and zav3ctl, whoever runs them; empty
                         // when there is no such folder
    std::string devices; // the serial devices' locks, shared with every serial program; empty
                         // when there is none
};

// The machine's folders: sharedLockFolder() and deviceLockFolder().
LockFolders systemLockFolders();

// The folder where the programs of every user lock a port: /run/lock, else /tmp, whichever is
// the system's, made for everyone to write to and sticky (each user may remove only their own
// files in it); empty when neither is. On Windows, whose serial ports are opened by one program
// at a time anyway: the zav3manager\ folder in the user's local application-data folder.
std::string sharedLockFolder();

// The machine's folder for the locks of serial devices, where every serial program looks:
// /run/lock, else /var/lock; empty when there is none (and on Windows, which needs none).
std::string deviceLockFolder();

// Makes the folder when it is missing (its parent must be there), as this user's alone, and
// checks it: a folder, not a link to one, of this user's, that nobody else may write into (one
// that others may read or enter is closed to them). False, with "PATH: reason", otherwise.
bool makePrivateFolder(const std::string& path, std::string& failure);
