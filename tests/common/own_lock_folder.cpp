// Compiled into every test program on Linux: each has a runtime folder of its own, which the
// programs it starts inherit, as a user's session has its own. The port locks do not live there:
// they are where every user's program looks. Tests keep theirs apart by passing the code the
// folders to lock in (LockFolders), and the emulated phone's port is locked beside the test's own
// memory folder. (On Windows the port locks of a phone's library are kept with the state, in the
// local application-data folder that own_state_folder.cpp gives every test program.)

#include "temp_folder.h"

#include <filesystem>
#include <string>

namespace {

class OwnLockFolder {
public:
    OwnLockFolder() {
        // Made for this user alone, as a runtime folder must be.
        path_ = makeScratchFolder("zav-test-runtime-");
        if (path_.empty())
            return;
        setEnvironment("XDG_RUNTIME_DIR", path_.c_str());
    }
    ~OwnLockFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    OwnLockFolder(const OwnLockFolder&) = delete;
    OwnLockFolder& operator=(const OwnLockFolder&) = delete;

private:
    std::string path_;
};

const OwnLockFolder ownLockFolder;

} // namespace
