// One program at a time on a phone's port: the lock on a file that both programs share, the
// serial device's lock that every serial program respects, where they live, and what a refused
// program is told; each held by another process where that matters, and let go when that
// process is killed.

#include "fake_phone_session.h"
#include "lock_holder_process.h"
#include "temp_folder.h"

#include "link/gbp_mode_period.h"
#include "link/port_lock.h"
#include "mod/preferences_steps.h"
#include "platform/device_lock.h"
#include "platform/lock_file.h"
#include "platform/lock_places.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

unsigned modeOf(const fs::path& path) {
    struct stat about {};
    return ::lstat(path.c_str(), &about) == 0 ? about.st_mode & 07777 : 0;
}

using Holder = LockHolderProcess;

TEST(LockFile, ASecondTakerIsRefusedAndToldWhoHoldsItUntilTheHolderLetsGo) {
    TempFolder temp;
    const std::string path = temp.file("port-COM1.lock");
    const LockHolder first{"zav3ctl", currentProcessId()};
    LockFile::Attempt held = LockFile::take(path, first);
    ASSERT_TRUE(held.lock) << held.failure;
    EXPECT_EQ(modeOf(path), 0600u);

    const LockFile::Attempt second = LockFile::take(path, {"zav3manager", currentProcessId()});
    EXPECT_FALSE(second.lock);
    ASSERT_TRUE(second.heldBy);
    EXPECT_EQ(*second.heldBy, first);
    EXPECT_EQ(second.failure, "");

    held.lock.reset();
    EXPECT_TRUE(LockFile::take(path, {"zav3manager", currentProcessId()}).lock);
}

TEST(LockFile, IsNeverAFileOfAnotherKindOrALink) {
    TempFolder temp;
    fs::create_directory(temp.path() / "folder");
    ASSERT_EQ(::mkfifo(temp.file("pipe").c_str(), 0600), 0);
    writeFileText(temp.path() / "target", "");
    fs::create_symlink(temp.path() / "target", temp.path() / "link");
    for (const char* name : {"folder", "pipe", "link"}) {
        SCOPED_TRACE(name);
        const LockFile::Attempt attempt = LockFile::take(temp.file(name), {"zav3ctl", 1});
        EXPECT_FALSE(attempt.lock);
        EXPECT_FALSE(attempt.heldBy);
        EXPECT_EQ(attempt.failure.rfind(temp.file(name) + ": ", 0), 0u) << attempt.failure;
    }
    EXPECT_EQ(readFileText(temp.path() / "target"), "") << "nothing written through the link";
}

TEST(LockFile, AHolderRecordIsReadOnlyWhenItIsOne) {
    EXPECT_EQ(LockFile::holderText({"zav3ctl", 1234}), "1234 zav3ctl\n");
    // A name from outside keeps its plain part only.
    EXPECT_EQ(LockFile::holderText({"evil\033[2J\nname", 7}), "7 evil\n");
    EXPECT_EQ(LockFile::parseHolderText("1234 zav3ctl\n"), (LockHolder{"zav3ctl", 1234}));
    for (const char* text :
         {"", "1234 zav3ctl", "1234 \n", " zav3ctl\n", "12a4 zav3ctl\n", "0 zav3ctl\n",
          "99999999999 zav3ctl\n", "1234 zav\033ctl\n", "-5 zav3ctl\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(LockFile::parseHolderText(text));
    }
}

TEST(PortLock, ARefusedProgramIsToldThePortAndItsHolder) {
    struct Case {
        int port;
        LockHolder holder;
        const char* text;
    };
    const Case cases[] = {
        {1, {"zav3ctl", 1234}, "COM1 is in use by zav3ctl (process 1234)"},
        {3, {"minicom", 77}, "COM3 is in use by minicom (process 77)"},
        {2, {"", 0}, "COM2 is in use by another program"},
        {4, {"", 99}, "COM4 is in use by another program (process 99)"},
        {1, {"\033]0;x\007", 5}, "COM1 is in use by another program (process 5)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(portInUseText(c.port, c.holder), c.text);
}

TEST(PortLock, AnotherProcessHoldsThePortUntilItIsKilled) {
    TempFolder temp;
    Holder holder({"port", "1", "zav3ctl"}, temp.path());
    ASSERT_TRUE(holder.holds());

    std::string refusal;
    EXPECT_FALSE(PortLock::take(1, "zav3manager", false, refusal));
    EXPECT_EQ(refusal,
              "COM1 is in use by zav3ctl (process " + std::to_string(holder.processId()) + ")");
    // Another port is another lock.
    EXPECT_TRUE(PortLock::take(2, "zav3manager", false, refusal)) << refusal;

    holder.kill();
    refusal.clear();
    EXPECT_TRUE(PortLock::take(1, "zav3manager", false, refusal)) << refusal;
}

TEST(PortLock, AProgramStartedByTheHolderDoesNotKeepItsLock) {
    TempFolder temp;
    std::string refusal;
    auto held = PortLock::take(1, "zav3manager", false, refusal);
    ASSERT_TRUE(held) << refusal;
    // As the bridge or Wine would be: started while the lock is held, running on after.
    StartedProgram child({"sleep", "30"}, temp.path());
    ASSERT_TRUE(child.started());
    held.reset();
    EXPECT_TRUE(PortLock::take(1, "zav3ctl", false, refusal)) << refusal;
}

TEST(PortLock, LivesInTheUsersRuntimeFolderClosedToOthers) {
    TempFolder temp;
    const ScopedEnvironment runtime("XDG_RUNTIME_DIR", temp.path().c_str());
    EXPECT_EQ(PortLock::lockPath(2), temp.file("zav3manager/port-COM2.lock"));
    std::string refusal;
    const auto held = PortLock::take(2, "zav3ctl", false, refusal);
    ASSERT_TRUE(held) << refusal;
    EXPECT_EQ(modeOf(temp.path() / "zav3manager"), 0700u);
    EXPECT_EQ(readFileText(temp.path() / "zav3manager/port-COM2.lock"),
              std::to_string(currentProcessId()) + " zav3ctl\n");

    // A runtime folder that is no absolute path is none: the system's, or one in /tmp.
    const ScopedEnvironment relative("XDG_RUNTIME_DIR", "run");
    const std::string fallback = portLockFolder();
    const std::string user = std::to_string(::getuid());
    EXPECT_TRUE(fallback == "/run/user/" + user + "/zav3manager" ||
                fallback == "/tmp/zav3manager-" + user)
        << fallback;

    // A serial device's lock is where every serial program of the machine looks for it.
    const std::string devices = deviceLockFolder();
    EXPECT_TRUE(devices == "/run/lock" || devices == "/var/lock" || devices.empty()) << devices;
    EXPECT_EQ(userLockFolders().devices, devices);
}

TEST(PortLock, WithoutAFolderForItsLockThePortIsNotTakenAndTheRefusalSaysWhy) {
    TempFolder temp;
    writeFileText(temp.path() / "locks", "");
    std::string refusal;
    EXPECT_FALSE(PortLock::takeIn({temp.file("locks"), ""}, 1, "zav3ctl", false, refusal));
    EXPECT_EQ(refusal, "Cannot lock COM1: " + temp.file("locks") + ": not a folder");
}

TEST(PortLock, AFolderThatIsNotTheUsersAloneIsNeverUsed) {
    TempFolder temp;
    std::string failure;
    EXPECT_TRUE(makePrivateFolder(temp.file("new"), failure)) << failure;
    EXPECT_EQ(modeOf(temp.path() / "new"), 0700u);

    fs::create_directory(temp.path() / "open");
    fs::permissions(temp.path() / "open", fs::perms(0777));
    EXPECT_TRUE(makePrivateFolder(temp.file("open"), failure)) << failure;
    EXPECT_EQ(modeOf(temp.path() / "open"), 0700u) << "closed to others";

    fs::create_symlink(temp.path() / "new", temp.path() / "link");
    writeFileText(temp.path() / "file", "");
    for (const char* name : {"link", "file", "missing/below"}) {
        SCOPED_TRACE(name);
        failure.clear();
        EXPECT_FALSE(makePrivateFolder(temp.file(name), failure));
        EXPECT_EQ(failure.rfind(temp.file(name) + ": ", 0), 0u) << failure;
    }
    if (::geteuid() == 0) {
        fs::create_directory(temp.path() / "theirs");
        ASSERT_EQ(::chown(temp.file("theirs").c_str(), 65534, 65534), 0);
        EXPECT_FALSE(makePrivateFolder(temp.file("theirs"), failure));
        EXPECT_EQ(failure, temp.file("theirs") + ": the folder is another user's");
    }
}

TEST(DeviceLock, IsNamedForTheDeviceALinkLeadsTo) {
    TempFolder temp;
    writeFileText(temp.path() / "ttyUSB0", "");
    fs::create_directories(temp.path() / "serial/by-id");
    fs::create_symlink(temp.path() / "ttyUSB0", temp.path() / "serial/by-id/usb-Phone_Cable");
    EXPECT_EQ(DeviceLock::lockName("/dev/ttyS0"), "LCK..ttyS0");
    EXPECT_EQ(DeviceLock::lockName(temp.file("serial/by-id/usb-Phone_Cable")), "LCK..ttyUSB0");
    EXPECT_EQ(DeviceLock::lockName("/no/such/ttyACM3"), "LCK..ttyACM3");
    EXPECT_EQ(DeviceLock::lockName("/"), "");
}

TEST(DeviceLock, HoldsItsProcessAsTenCharactersAndALineEnd) {
    EXPECT_EQ(DeviceLock::processText(1234), "      1234\n");
    EXPECT_EQ(DeviceLock::parseProcessText("      1234\n"), 1234);
    EXPECT_EQ(DeviceLock::parseProcessText("1234\n"), 1234);
    EXPECT_EQ(DeviceLock::parseProcessText("1234"), 1234);
    for (const std::string& text :
         {std::string(""), std::string("    \n"), std::string("12a4\n"), std::string("1234\nx"),
          std::string("\0\0\x04\xd2", 4), std::string("99999999999\n"), std::string("0\n")}) {
        EXPECT_FALSE(DeviceLock::parseProcessText(text)) << text;
    }
}

TEST(DeviceLock, IsTakenOnceAndRemovedWhenLetGo) {
    TempFolder temp;
    DeviceLock::Attempt held = DeviceLock::take(temp.path().string(), "/dev/ttyUSB0");
    ASSERT_TRUE(held.lock) << held.failure;
    const fs::path lock = temp.path() / "LCK..ttyUSB0";
    EXPECT_EQ(readFileText(lock), DeviceLock::processText(currentProcessId()));
    EXPECT_EQ(modeOf(lock) & 0644, 0644u) << "others read who holds the device";

    const DeviceLock::Attempt second = DeviceLock::take(temp.path().string(), "/dev/ttyUSB0");
    EXPECT_FALSE(second.lock);
    ASSERT_TRUE(second.heldBy);
    EXPECT_EQ(second.heldBy->processId, currentProcessId());
    EXPECT_EQ(second.heldBy->program, processName(currentProcessId()));

    held.lock.reset();
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 0)
        << "no draft left behind";
}

TEST(DeviceLock, AnotherProcessHoldsItAndWhenKilledItsLockIsStale) {
    TempFolder temp;
    Holder holder({"device", temp.path().string(), "/dev/ttyUSB1"}, temp.path());
    ASSERT_TRUE(holder.holds());
    DeviceLock::Attempt attempt = DeviceLock::take(temp.path().string(), "/dev/ttyUSB1");
    EXPECT_FALSE(attempt.lock);
    ASSERT_TRUE(attempt.heldBy);
    EXPECT_EQ(*attempt.heldBy, (LockHolder{"lock_holder", holder.processId()}));

    holder.kill();
    EXPECT_TRUE(fs::exists(temp.path() / "LCK..ttyUSB1")) << "a killed holder leaves its lock";
    attempt = DeviceLock::take(temp.path().string(), "/dev/ttyUSB1");
    ASSERT_TRUE(attempt.lock) << attempt.failure;
    EXPECT_EQ(readFileText(temp.path() / "LCK..ttyUSB1"),
              DeviceLock::processText(currentProcessId()));
}

TEST(DeviceLock, ALockThatIsNoLockIsHeldWhileFreshAndStaleOnceOld) {
    TempFolder temp;
    const fs::path lock = temp.path() / "LCK..ttyS3";
    writeFileText(lock, "garbage");
    DeviceLock::Attempt attempt = DeviceLock::take(temp.path().string(), "/dev/ttyS3");
    EXPECT_FALSE(attempt.lock);
    ASSERT_TRUE(attempt.heldBy) << "maybe another program's, caught half-written";
    EXPECT_EQ(*attempt.heldBy, LockHolder{});

    fs::last_write_time(lock, fs::file_time_type::clock::now() - std::chrono::minutes(1));
    attempt = DeviceLock::take(temp.path().string(), "/dev/ttyS3");
    EXPECT_TRUE(attempt.lock) << attempt.failure;
}

TEST(DeviceLock, AFolderThatTakesNoLockIsAFailureNotARefusal) {
    TempFolder temp;
    const DeviceLock::Attempt attempt =
        DeviceLock::take(temp.file("no-such-folder"), "/dev/ttyUSB0");
    EXPECT_FALSE(attempt.lock);
    EXPECT_FALSE(attempt.heldBy);
    EXPECT_NE(attempt.failure.find("No such file or directory"), std::string::npos)
        << attempt.failure;
}

// A gbp.dll through Wine reaches the port as the serial device the prefix maps it to. The
// device's lock goes to a folder of the test's own: the device is made up, and its lock must
// not meet a real one's in the machine's folder.
class WineMappedPort : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(prefix);
        fs::create_directory(folders.devices);
        writeFileText(prefix / "system.reg",
                      "WINE REGISTRY Version 2\n\n[Software\\\\Wine\\\\Ports] 1700000000\n"
                      "\"COM1\"=\"" +
                          device.string() + "\"\n");
    }

    TempFolder temp;
    const fs::path prefix = temp.path() / "prefix";
    const fs::path device = temp.path() / "ttyUSB7";
    const ScopedEnvironment winePrefix{"WINEPREFIX", prefix.c_str()};
    const LockFolders folders{portLockFolder(), temp.file("device-locks")};
};

TEST_F(WineMappedPort, TheDeviceIsLockedBesideThePort) {
    std::string refusal;
    auto held = PortLock::takeIn(folders, 1, "zav3ctl", true, refusal);
    ASSERT_TRUE(held) << refusal;
    const fs::path deviceLock = fs::path(folders.devices) / "LCK..ttyUSB7";
    EXPECT_EQ(readFileText(deviceLock), DeviceLock::processText(currentProcessId()));
    held.reset();
    EXPECT_FALSE(fs::exists(deviceLock));

    // A library of this system's own opens no device of Wine's.
    held = PortLock::takeIn(folders, 1, "zav3ctl", false, refusal);
    ASSERT_TRUE(held) << refusal;
    EXPECT_FALSE(fs::exists(deviceLock));
}

TEST_F(WineMappedPort, ADeviceInUseByAnotherProgramRefusesThePort) {
    Holder holder({"device", folders.devices, device.string()}, temp.path());
    ASSERT_TRUE(holder.holds());
    std::string refusal;
    EXPECT_FALSE(PortLock::takeIn(folders, 1, "zav3ctl", true, refusal));
    EXPECT_EQ(refusal,
              "COM1 is in use by lock_holder (process " + std::to_string(holder.processId()) + ")");
    // Its port lock went with the refusal.
    holder.kill();
    EXPECT_TRUE(PortLock::takeIn(folders, 1, "zav3ctl", true, refusal)) << refusal;
}

// The window and zav3ctl hold the port through their command user; one that is refused ends
// the command before the link is called.
class RefusingUser : public RecordingUser {
public:
    std::optional<std::string> holdPort(int port) override {
        held.push_back(port);
        return refusal;
    }
    std::optional<std::string> refusal;
    std::vector<int> held;
};

TEST(PortLock, ACommandRefusedThePortEndsBeforeAnyCall) {
    FakePhoneSession s;
    RefusingUser user;
    user.chosenPort = 2;
    user.refusal = "COM2 is in use by zav3ctl (process 42)";
    const PhoneSession session{s.link, user};

    EXPECT_FALSE(enterGbpMode(session));
    EXPECT_FALSE(readPreferences(session));
    EXPECT_EQ(user.seen, (std::vector<std::string>{
                             "ERROR: COM2 is in use by zav3ctl (process 42)", "over", "running",
                             "ERROR: COM2 is in use by zav3ctl (process 42)", "over"}));
    EXPECT_EQ(user.held, (std::vector<int>{2, 2}));
    EXPECT_TRUE(s.phone.calls.empty());

    user.refusal.reset();
    user.seen.clear();
    const auto period = enterGbpMode(session);
    EXPECT_TRUE(period);
    EXPECT_EQ(s.phone.calls, std::vector<std::string>{"InitGBPMode(2)"});
}

} // namespace
