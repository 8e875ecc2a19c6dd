#pragma once

#include <memory>
#include <optional>
#include <string>

// Who holds a lock: a program's name and its process; and, when the lock is another user's, whose
// it is and the file that says so, for whoever must clear it.
struct LockHolder {
    std::string program;   // empty when the lock does not tell
    long processId = 0;    // 0 when the lock does not tell
    std::string user = {}; // the file's owner when another user's; empty when this user's
    std::string file = {}; // the lock's file when another user's; empty when this user's
};

bool operator==(const LockHolder& a, const LockHolder& b);

// This process's number, as the system knows it.
long currentProcessId();

// Whether a process of that number is running (another user's included).
bool processIsRunning(long processId);

// The name of the user of that number ("bob"), else the number itself ("1001"); on Windows,
// which keeps no numbers, empty.
std::string userNameOf(long userId);

// An exclusive lock on a file, held while the object lives and never past the end of the
// process, however it ends: the system lets go of it with the process. No program this one
// starts inherits it, so neither a bridge nor Wine can keep it after its holder. The file tells
// whoever is refused who holds it.
class LockFile {
public:
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // What taking the lock came to: the lock; or who holds it; or why it could not be taken.
    struct Attempt {
        std::unique_ptr<LockFile> lock;
        std::optional<LockHolder> heldBy;
        std::string failure; // "PATH: reason"
    };

    // Takes the lock of the file at the path, making the file (readable and writable by this
    // user alone) when it is missing; its folder must be there. A file that is not a regular
    // file is never used.
    static Attempt take(const std::string& path, const LockHolder& self);

    // The holder as a lock file writes it ("1234 zav3ctl\n"), and read back: nothing from text
    // that is not one. A name keeps letters, digits and ".+-_" only, at most 32 of them.
    static std::string holderText(const LockHolder& holder);
    static std::optional<LockHolder> parseHolderText(const std::string& text);

private:
    struct Handle;
    explicit LockFile(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

// A program name as a lock may tell it: letters, digits and ".+-_" only, at most 32 of them.
std::string plainProgramName(const std::string& text);
