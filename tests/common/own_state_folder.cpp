// Compiled into every test program: each keeps the user's state (the programs' log, zav3ctl's
// history) in a folder of its own, which the programs it starts inherit, so that no test writes
// into the state folder of whoever runs it and no two test programs share a history. A test that
// needs a state folder of its own still sets XDG_STATE_HOME itself.

#include "temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class OwnStateFolder {
public:
    OwnStateFolder() {
        path_ = makeScratchFolder("zav-test-state-");
        if (path_.empty())
            return;
        setEnvironment("XDG_STATE_HOME", path_.c_str());
#if defined(_WIN32)
        // Where the programs keep their state on Windows.
        setEnvironment("LOCALAPPDATA", path_.c_str());
#endif
    }
    ~OwnStateFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    OwnStateFolder(const OwnStateFolder&) = delete;
    OwnStateFolder& operator=(const OwnStateFolder&) = delete;

private:
    std::string path_;
};

const OwnStateFolder ownStateFolder;

} // namespace
