// The real zav3ctl program writing to outputs that are not regular files, as a shell hands them
// over: bash's >(command), a named pipe that nobody reads, a full device. It writes through the
// path as given, never waits for a reader in open, and says why a file could not be created.

#include "temp_folder.h"
#include "zav3ctl_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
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
    int status = -1; // the exit status; -1 when it had to be killed
    std::string err;
};

class Zav3ctlSpecialOutput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(run({ZAV3CTL_PROGRAM, "list", "--sizes-only"}).status, 0); // the demo phone
    }

    // Runs the command line, its stderr kept; killed when it has not ended within the limit.
    Finished run(std::vector<std::string> args,
                 std::chrono::seconds limit = std::chrono::seconds(30)) {
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const std::string errFile = temp.file("stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t child = 0;
        const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return {};
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                return {-1, readFileText(errFile)};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status),
                readFileText(errFile)};
    }

    TempFolder temp;
    const fs::path memory = temp.path() / "phone-nvm";
    ScopedEnvironment phoneFolder{"GBP_PHONE_DIR", memory.c_str()};
};

TEST_F(Zav3ctlSpecialOutput, ReadsIntoAProcessSubstitution) {
    // More than a pipe holds at once: the write waits for wc to read, as an ordinary write does.
    writeBytes(memory / "18-21.bin", std::vector<std::uint8_t>(100000, 0x5A));
    const std::string counted = temp.file("counted");
    // bash names the pipe to wc /dev/fd/63 (or so); zav3ctl must write it as it stands.
    const Finished read =
        run({"bash", "-c", "\"$0\" read 18-21 >(wc -c >\"$1\"); s=$?; wait $!; exit $s",
             ZAV3CTL_PROGRAM, counted});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.err, zav3ctl_process::EmulatedPhoneNote);
    EXPECT_EQ(readFileText(counted), "100000\n");
}

TEST_F(Zav3ctlSpecialOutput, ConvertsNothingWhenItsCopyIsAPipeThatNobodyReads) {
    const std::string fifo = temp.file("copy.prg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto before = readBytes(memory / "18-09.bin"); // a UFIF 2.0 program
    const auto started = std::chrono::steady_clock::now();

    const Finished convert =
        run({ZAV3CTL_PROGRAM, "convert", "18-9", "--target", "6", "--copy", fifo},
            std::chrono::seconds(20));

    EXPECT_NE(convert.status, -1) << "zav3ctl waited in open for a reader";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(convert.status, 3) << convert.err;
    EXPECT_NE(convert.err.find("Cannot create file " + fifo + ": nothing reads from it"),
              std::string::npos)
        << convert.err;
    EXPECT_EQ(readBytes(memory / "18-09.bin"), before) << "the section was never erased";
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(Zav3ctlSpecialOutput, SaysWhyAFileCannotBeCreated) {
    fs::create_directory(temp.path() / "folder");
    struct Case {
        std::string file;
        const char* reason;
    };
    const Case cases[] = {
        {"/dev/full", "No space left on device"},
        {temp.file("folder"), "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Finished read = run({ZAV3CTL_PROGRAM, "read", "18-19", c.file});
        EXPECT_EQ(read.status, 3);
        EXPECT_EQ(read.err, zav3ctl_process::EmulatedPhoneNote + "zav3ctl: Cannot create file " +
                                c.file + ": " + c.reason + "\n");
    }
}

} // namespace
