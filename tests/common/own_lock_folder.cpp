// Compiled into every test program: each keeps the locks of the phone's ports in a folder of
// its own, which the programs it starts inherit. Tests running at the same time, in this
// checkout or another, then never meet over a port, and none meets an owner's programs.

#include "platform/lock_places.h"
#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class OwnLockFolder {
public:
    OwnLockFolder() {
        path_ = makeScratchFolder("zav-test-locks-");
        if (path_.empty())
            return;
        setEnvironment(LockFolderVariable, path_.c_str());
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
