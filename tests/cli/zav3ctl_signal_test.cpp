// Ctrl-C and SIGTERM sent to the real zav3ctl program while it works against a slow emulated
// phone: the section under way is finished, the phone is never left between an erase and its
// write-back, and a stopped backup can be run again.

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Finished {
    int status = -1;
    std::string err;
};

class Zav3ctlSignals : public ::testing::Test {
protected:
    // Starts zav3ctl; when `signal` is given, sends it after `delay`; waits for the end.
    Finished run(std::vector<std::string> args, int signal = 0,
                 std::chrono::milliseconds delay = {}) {
        args.insert(args.begin(), ZAV3CTL_PROGRAM);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const std::string errFile = temp.file("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int spawned =
            posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return {};
        if (signal != 0) {
            std::this_thread::sleep_for(delay);
            kill(child, signal);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status),
                readFileText(errFile)};
    }

    TempFolder temp;
    const fs::path memory = temp.path() / "phone-nvm";
    ScopedEnvironment phoneFolder{"GBP_PHONE_DIR", memory.c_str()};
};

TEST_F(Zav3ctlSignals, AnInterruptedBackupStopsCleanlyAndRunsAgain) {
    ASSERT_EQ(run({"list", "--sizes-only"}).status, 0); // the demo phone
    writeFileText(memory / "phone.cfg", "speed = 40000\n"); // about 2 s for the whole backup
    const fs::path backup = temp.path() / "backup";
    const Finished stopped = run({"backup", backup.string()}, SIGINT,
                                 std::chrono::milliseconds(700));
    EXPECT_EQ(stopped.status, 130) << stopped.err;
    EXPECT_NE(stopped.err.find("the backup in " + backup.string() + " is incomplete"),
              std::string::npos)
        << stopped.err;
    EXPECT_FALSE(fs::exists(backup / "manifest.txt"));

    writeFileText(memory / "phone.cfg", "");
    EXPECT_EQ(run({"backup", backup.string()}).status, 0);
    EXPECT_EQ(run({"restore", backup.string(), "--yes"}).status, 0);
}

TEST_F(Zav3ctlSignals, ConvertFinishesItsWriteBackWhenTerminated) {
    ASSERT_EQ(run({"list", "--sizes-only"}).status, 0);
    // 9216 bytes at 6000 bytes/s: each transfer takes 1.5 s; the signal lands while the section
    // is being erased or written back.
    writeFileText(memory / "phone.cfg", "speed = 6000\n");
    const std::string copy = temp.file("copy.prg");
    const Finished converted = run({"convert", "18-9", "--target", "6", "--copy", copy}, SIGTERM,
                                   std::chrono::milliseconds(1700));
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_NE(converted.err.find("interrupted; the steps on section 18-9 were finished first"),
              std::string::npos)
        << converted.err;
    EXPECT_EQ(readBytes(memory / "18-09.bin"), readBytes(copy));
}

} // namespace
