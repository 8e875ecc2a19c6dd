// zav3ctl and another program on one phone: every command that talks to the phone is refused
// at once while another program holds the port, before anything is sent; the emulated phone's
// port is locked beside its memory folder whoever runs the program; two restores started
// together leave the phone holding exactly one backup; a zav3ctl that is killed lets go.

#include "started_program.h"
#include "zav3ctl_fixture.h"

#include "link/port_lock.h"
#include "platform/lock_file.h"

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Zav3ctlPortLock = Zav3ctl;

TEST_F(Zav3ctlPortLock, EveryPhoneCommandIsRefusedWhileAnotherProgramHoldsThePort) {
    const std::string backup = temp.file("backup");
    ASSERT_EQ(run({"backup", backup}).status, 0);
    writeBytes(temp.path() / "program.prg", std::vector<std::uint8_t>(100, 7));
    const auto before = filesIn(memory);

    // The manager bound to the emulated phone, and one bound to a phone's own library on COM1
    // (where the doctor, which finds no library beside this zav3ctl, locks it).
    std::string refusal;
    const auto manager = PortLock::take({}, 1, "zav3manager", {memory.string()}, refusal);
    ASSERT_TRUE(manager) << refusal;
    const auto other = PortLock::take({sharedLocks, ""}, 1, "zav3manager", {}, refusal);
    ASSERT_TRUE(other) << refusal;
    const std::string inUse = "zav3ctl: COM1 is in use by zav3manager (process " +
                              std::to_string(currentProcessId()) + ")\n";
    const std::vector<std::vector<std::string>> commands = {
        {"list"},
        {"read", "18-9", temp.file("out.prg")},
        {"write", "18-21", temp.file("program.prg")},
        {"erase", "18-9"},
        {"convert", "18-9", "--target", "6", "--copy", temp.file("copy.prg")},
        {"backup", temp.file("second")},
        {"restore", backup, "--yes"},
        {"doctor"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.front());
        const Outcome refused = run(command);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, inUse);
        EXPECT_EQ(refused.calls, Calls{});
    }
    EXPECT_EQ(filesIn(memory), before);
    EXPECT_FALSE(fs::exists(temp.path() / "out.prg"));
    EXPECT_FALSE(fs::exists(temp.path() / "copy.prg"));

    // A command that needs no phone is no business of the lock.
    EXPECT_EQ(run({"verify", backup}).status, 0);
    // Another port is another lock.
    EXPECT_NE(run({"--port", "2", "list"}).err.find("Can't Init GPB Mode"), std::string::npos);
}

// What another user, or a program killed long ago, may leave beside the phone's memory folder
// under the names of its lock keeps no command out, and nothing is written through a link.
TEST_F(Zav3ctlPortLock, NothingLeftBesideThePhoneKeepsACommandOut) {
    writeFileText(temp.path() / "target", "theirs");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> leave;
    };
    const Case cases[] = {
        {"a link", [&](const fs::path& at) { fs::create_symlink(temp.path() / "target", at); }},
        {"a pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"a killed holder's file",
         [](const fs::path& at) { writeFileText(at, "999999 zav3ctl\n"); }},
        {"a file nobody may read",
         [](const fs::path& at) {
             writeFileText(at, "1 init\n");
             fs::permissions(at, fs::perms(0));
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path at =
            temp.path() / ("phone-nvm-COM1.0.000000000000000" + std::to_string(n++) + ".lock");
        c.leave(at);
        const Outcome listed = run({"list", "--sizes-only"});
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(readFileText(temp.path() / "target"), "theirs");
    }
}

// The real program, twice at once, on a phone slowed down so that the two overlap.
class Zav3ctlProcesses : public Zav3ctl {
protected:
    StartedProgram start(const std::vector<std::string>& args) {
        std::vector<std::string> command{ZAV3CTL_PROGRAM};
        command.insert(command.end(), args.begin(), args.end());
        return StartedProgram(command, temp.path());
    }
};

TEST_F(Zav3ctlProcesses, TwoRestoresAtOnceLeaveThePhoneHoldingExactlyOneBackup) {
    const std::string first = temp.file("first");
    ASSERT_EQ(run({"backup", first}).status, 0);
    writeBytes(memory / "18-10.bin", std::vector<std::uint8_t>(3000, 0x5a));
    fs::remove(memory / "18-13.bin");
    const std::string second = temp.file("second");
    ASSERT_EQ(run({"backup", second}).status, 0);
    // The phone holds neither, so that each restore has sections to send.
    writeBytes(memory / "18-10.bin", std::vector<std::uint8_t>(500, 0x11));
    writeBytes(memory / "18-11.bin", std::vector<std::uint8_t>(700, 0x22));
    // About 2 s for the bytes of one restore.
    writeFileText(memory / "phone.cfg", "speed = 60000\n");

    StartedProgram a = start({"restore", first, "--yes"});
    StartedProgram b = start({"restore", second, "--yes"});
    ASSERT_TRUE(a.started() && b.started());
    const int statusA = a.wait();
    const int statusB = b.wait();
    fs::remove(memory / "phone.cfg");

    ASSERT_EQ(std::min(statusA, statusB), 0) << a.errors() << b.errors();
    ASSERT_EQ(std::max(statusA, statusB), 1) << a.errors() << b.errors();
    const bool firstWon = statusA == 0;
    const StartedProgram& refused = firstWon ? b : a;
    const StartedProgram& restored = firstWon ? a : b;
    EXPECT_EQ(refused.errors(), "zav3ctl: COM1 is in use by zav3ctl (process " +
                                    std::to_string(restored.processId()) + ")\n");
    EXPECT_EQ(filesIn(memory), filesIn(firstWon ? first : second));
}

// Another user's zav3ctl (sudo, an ssh session beside the desktop's, each with a runtime folder
// of its own) on the same emulated phone is refused, told whose program holds it and where.
TEST_F(Zav3ctlProcesses, AnotherUsersZav3ctlIsRefusedAndToldWhoseProgramHoldsThePhone) {
    if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root, to run zav3ctl as another user";
    // The memory's folder is one every user may make a lock file in, and sticky.
    fs::permissions(temp.path(), fs::perms(01777));
    const auto before = filesIn(memory);
    std::string refusal;
    const auto manager = PortLock::take({}, 1, "zav3manager", {memory.string()}, refusal);
    ASSERT_TRUE(manager) << refusal;

    fs::create_directory(temp.path() / "runtime");
    StartedProgram nobody(
        {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", ZAV3CTL_PROGRAM,
         "erase", "18-9"},
        temp.path(),
        {"GBP_PHONE_DIR=" + memory.string(), "XDG_RUNTIME_DIR=" + temp.file("runtime")});
    EXPECT_EQ(nobody.wait(), 1);
    std::string lockFile;
    for (const auto& entry : fs::directory_iterator(temp.path()))
        if (entry.path().filename().string().rfind("phone-nvm-COM1.0.", 0) == 0)
            lockFile = entry.path().string();
    EXPECT_EQ(nobody.errors(), "zav3ctl: COM1 is in use by zav3manager (process " +
                                   std::to_string(currentProcessId()) + ") of user " +
                                   userNameOf(0) + ", lock file " + lockFile + "\n");
    EXPECT_EQ(filesIn(memory), before);
}

TEST_F(Zav3ctlProcesses, AZav3ctlKilledMidBackupLetsGoOfThePort) {
    writeFileText(memory / "phone.cfg", "speed = 20000\n"); // about 4 s for the backup
    StartedProgram backup = start({"backup", temp.file("backup")});
    ASSERT_TRUE(backup.started());
    const LockHolder backupHolds{"zav3ctl", backup.processId()};
    const PortPlace phone{memory.string()};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (PortLock::holder({}, 1, phone) != backupHolds &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(PortLock::holder({}, 1, phone), backupHolds) << "the backup holds the port";

    backup.signal(SIGKILL);
    EXPECT_EQ(backup.wait(), 1000 + SIGKILL);
    fs::remove(memory / "phone.cfg");
    const Outcome listed = run({"list", "--sizes-only"});
    EXPECT_EQ(listed.status, 0) << listed.err;
}

} // namespace
