// Compiled into every test program: each keeps the locks of the phone's ports in a folder of
// its own, which the programs it starts inherit. Tests running at the same time, in this
// checkout or another, then never meet over a port, and none meets an owner's programs.

#include "platform/lock_places.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class OwnLockFolder {
public:
    OwnLockFolder() {
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "zav-test-locks-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        path_ = pattern;
        ::setenv(LockFolderVariable, path_.c_str(), 1);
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
