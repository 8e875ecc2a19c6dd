// Which library zav3ctl talks to, as an owner finds it: a phone library that is there but cannot
// be used ends the search with its reason (status 1, nothing saved or changed), and the emulated
// phone further on never takes its place; the emulated phone, when it is all there is, is named
// before a command that changes or saves sections, and the backup's manifest names the way the
// sections came.

#include "zav3ctl_outcome_checks.h"

#include "link/emulated_phone_mark.h"
#include "platform/file_io.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Ran {
    int status = -1;
    std::string err;
};

class Zav3ctlLibraryChoice : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(ZAV3CTL_PROGRAM, program / "zav3ctl");
        fs::copy_file(GBP_LIBRARY_DIR "/libgbp.so", program / "libgbp.so");
    }

    Ran run(const std::string& args) const {
        const std::string err = temp.file("err");
        const std::string line = "\"" + (program / "zav3ctl").string() + "\" " + args +
                                 " </dev/null >/dev/null 2>\"" + err + "\"";
        const int status = std::system(line.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFileText(err)};
    }

    TempFolder temp;
    const fs::path program = [this] {
        fs::create_directory(temp.path() / "program");
        return temp.path() / "program";
    }();
    const fs::path memory = temp.path() / "phone-nvm";
    ScopedEnvironment phoneFolder{"GBP_PHONE_DIR", memory.c_str()};
    ScopedEnvironment state{"XDG_STATE_HOME", temp.file("state").c_str()};
};

TEST_F(Zav3ctlLibraryChoice, AnUnusablePhoneLibraryIsNeverReplacedByTheEmulatedPhone) {
    // Found first in the folder, and no Windows library at all.
    writeFileText(program / "gbp.dll", "not a library");
    for (const std::string& command :
         {"backup " + temp.file("backup"), std::string("erase 18-9"), std::string("list")}) {
        SCOPED_TRACE(command);
        const Ran refused = run(command);
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_TRUE(has(refused.err, "Unable to open GPB.DLL")) << refused.err;
        EXPECT_TRUE(has(refused.err, "  " + (program / "gbp.dll").string() + ": ")) << refused.err;
        EXPECT_FALSE(has(refused.err, "libgbp.so")) << "the search ends at the first library";
        EXPECT_FALSE(has(refused.err, "emulated phone")) << refused.err;
    }
    EXPECT_FALSE(fs::exists(temp.path() / "backup" / "manifest.txt"));
    EXPECT_FALSE(fs::exists(memory)) << "the emulated phone was never started";
}

TEST_F(Zav3ctlLibraryChoice, TheEmulatedPhoneIsNamedWhereItMatters) {
    const std::string note = "zav3ctl: the emulated phone (" + (program / "libgbp.so").string() +
                             ") stands in for a phone: no phone library was found\n";
    const Ran listed = run("list --sizes-only");
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.err, "") << "a listing saves and changes nothing";
    const Ran saved = run("backup " + temp.file("backup"));
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.err.rfind(note, 0), 0u) << saved.err;
    EXPECT_TRUE(has(readFileText(temp.path() / "backup" / "manifest.txt"),
                    "\n# read through " + (program / "libgbp.so").string() +
                        " (the emulated phone) on COM1\r\n"));
    const Ran erased = run("erase 18-20");
    EXPECT_EQ(erased.status, 0) << erased.err;
    EXPECT_EQ(erased.err.rfind(note, 0), 0u) << erased.err;

    EXPECT_TRUE(isEmulatedPhoneLibrary((program / "libgbp.so").string()));
    EXPECT_FALSE(isEmulatedPhoneLibrary((program / "zav3ctl").string()))
        << "the program that looks for the mark does not carry it";
    EXPECT_FALSE(isEmulatedPhoneLibrary(temp.file("nothing-here")));
}

} // namespace
