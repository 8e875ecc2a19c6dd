// One program at a time on a phone's port, whoever runs it: where the port is locked for each
// kind of library (beside the emulated phone's memory, the serial device's lock that every serial
// program respects, a folder shared by all users), what a refused program is told; each held by
// another process where that matters, and let go when that process is killed.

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
#include <functional>

namespace {

namespace fs = std::filesystem;

// lstat is used so that a symbolic link reports its own mode and not its target's. The mask keeps
// the permission, setuid, setgid and sticky bits, and a path that cannot be examined gives 0.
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
    // The lock file is made readable and writable by its owner alone.
    EXPECT_EQ(modeOf(path), 0600u);

    // The same process taking the lock again is still refused, because the file decides and not
    // the process. A refusal carries the holder read from the file and an empty failure, which
    // tells it apart from an error.
    const LockFile::Attempt second = LockFile::take(path, {"zav3manager", currentProcessId()});
    EXPECT_FALSE(second.lock);
    ASSERT_TRUE(second.heldBy);
    EXPECT_EQ(*second.heldBy, first);
    EXPECT_EQ(second.failure, "");

    // Resetting the held lock lets it go, so the next take succeeds.
    held.lock.reset();
    EXPECT_TRUE(LockFile::take(path, {"zav3manager", currentProcessId()}).lock);
}

TEST(LockFile, IsNeverAFileOfAnotherKindOrALink) {
    TempFolder temp;
    fs::create_directory(temp.path() / "folder");
    ASSERT_EQ(::mkfifo(temp.file("pipe").c_str(), 0600), 0);
    writeFileText(temp.path() / "target", "");
    fs::create_symlink(temp.path() / "target", temp.path() / "link");
    // A folder, a named pipe and a symbolic link each stand where the lock file would go. Each
    // case must be a failure and not a refusal, with a message that begins with the path and a
    // colon.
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
    // A holder is written as its process id, a space, the program name and a line end.
    EXPECT_EQ(LockFile::holderText({"zav3ctl", 1234}), "1234 zav3ctl\n");
    // A name from outside keeps its plain part only.
    EXPECT_EQ(LockFile::holderText({"evil\033[2J\nname", 7}), "7 evil\n");
    // Parsing accepts only that exact form. The rejected texts are: empty, no line end, no name,
    // no id, a non-digit in the id, id 0, an eleven-digit id, a control character in the name, and
    // a negative id.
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
    // The message leaves out a name that is empty or holds control characters, saying "another
    // program" instead, and leaves out an id of 0. A known user and lock file are added after the
    // process as "of user ..., lock file ...".
    const Case cases[] = {
        {1, {"zav3ctl", 1234}, "COM1 is in use by zav3ctl (process 1234)"},
        {3, {"minicom", 77}, "COM3 is in use by minicom (process 77)"},
        {2, {"", 0}, "COM2 is in use by another program"},
        {4, {"", 99}, "COM4 is in use by another program (process 99)"},
        {1, {"\033]0;x\007", 5}, "COM1 is in use by another program (process 5)"},
        {1,
         {"zav3ctl", 8, "bob", "/run/lock/zav3manager-COM1.1001.0123456789abcdef.lock"},
         "COM1 is in use by zav3ctl (process 8) of user bob, lock file "
         "/run/lock/zav3manager-COM1.1001.0123456789abcdef.lock"},
        {2,
         {"", 0, "mallory", "/run/lock/LCK..ttyUSB0"},
         "COM2 is in use by another program of user mallory, lock file /run/lock/LCK..ttyUSB0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(portInUseText(c.port, c.holder), c.text);
}

// The port's locks of a test of its own: the shared folder in its temporary folder.
class PortLockIn : public ::testing::Test {
protected:
    TempFolder temp;
    // The shared folder comes first and the device-lock folder second. Here the shared folder is
    // the test's temporary folder and the device folder is left empty.
    const LockFolders folders{temp.path().string(), ""};
};

TEST_F(PortLockIn, AnotherProcessHoldsThePortUntilItIsKilled) {
    // A separate helper process takes port 1's lock in the shared folder as zav3ctl, so the
    // refusal must name the helper's process id and not this one's.
    Holder holder({"port", folders.shared, "1", "zav3ctl"}, temp.path());
    ASSERT_TRUE(holder.holds());

    std::string refusal;
    EXPECT_FALSE(PortLock::take(folders, 1, "zav3manager", {}, refusal));
    EXPECT_EQ(refusal,
              "COM1 is in use by zav3ctl (process " + std::to_string(holder.processId()) + ")");
    // Another port is another lock.
    EXPECT_TRUE(PortLock::take(folders, 2, "zav3manager", {}, refusal)) << refusal;

    // Once the helper is killed, the same port can be taken again.
    holder.kill();
    refusal.clear();
    EXPECT_TRUE(PortLock::take(folders, 1, "zav3manager", {}, refusal)) << refusal;
}

TEST_F(PortLockIn, AProgramStartedByTheHolderDoesNotKeepItsLock) {
    std::string refusal;
    auto held = PortLock::take(folders, 1, "zav3manager", {}, refusal);
    ASSERT_TRUE(held) << refusal;
    // As the bridge or Wine would be: started while the lock is held, running on after.
    StartedProgram child({"sleep", "30"}, temp.path());
    ASSERT_TRUE(child.started());
    // The lock is let go while the child is still running; the take that follows succeeds, so the
    // child holds no share of it.
    held.reset();
    EXPECT_TRUE(PortLock::take(folders, 1, "zav3ctl", {}, refusal)) << refusal;
}

TEST_F(PortLockIn, EachKindOfPortIsLockedWhereEveryProgramThatReachesItLooks) {
    // A gbp.dll through Wine whose COM2 leads to a device, and whose COM1 leads nowhere.
    const fs::path prefix = temp.path() / "prefix";
    fs::create_directory(prefix);
    // The registry text maps only COM2, to a ttyUSB4 inside the temporary folder. WINEPREFIX below
    // points Wine's lookup at this prefix.
    writeFileText(prefix / "system.reg",
                  "WINE REGISTRY Version 2\n\n[Software\\\\Wine\\\\Ports] 1700000000\n"
                  "\"COM2\"=\"" +
                      temp.file("ttyUSB4") + "\"\n");
    const ScopedEnvironment winePrefix{"WINEPREFIX", prefix.c_str()};
    fs::create_directory(temp.path() / "devices");
    const LockFolders withDevices{folders.shared, temp.file("devices")};
    struct Case {
        const char* name;
        int port;
        PortPlace place;
        fs::path folder;   // where the lock is
        std::string start; // how its file's name starts
    };
    // The emulated phone's lock sits beside its memory folder and is named after it, with or
    // without a trailing slash. A native library and an unmapped Wine port use the shared folder
    // with a zav3manager- prefix, whichever program takes the lock. A Wine port mapped to a device
    // uses the device folder, under LCK.. and the device name.
    const Case cases[] = {
        {"the emulated phone",
         1,
         {temp.file("data/phone-nvm"), false},
         temp.path() / "data",
         "phone-nvm-COM1."},
        {"the emulated phone, named with a slash",
         3,
         {temp.file("data/phone-nvm/"), true},
         temp.path() / "data",
         "phone-nvm-COM3."},
        {"a library of the system's own", 2, {"", false}, folders.shared, "zav3manager-COM2."},
        {"Wine's port that leads nowhere", 1, {"", true}, folders.shared, "zav3manager-COM1."},
        {"Wine's port mapped to a device", 2, {"", true}, temp.path() / "devices", "LCK..ttyUSB4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string refusal;
        auto held = PortLock::take(withDevices, c.port, "zav3ctl", c.place, refusal);
        ASSERT_TRUE(held) << refusal;
        std::vector<std::string> found;
        // Every file in the whole temporary tree whose name starts the expected way is gathered,
        // so a second lock made anywhere else shows up as an extra entry.
        for (const auto& entry : fs::recursive_directory_iterator(temp.path()))
            if (entry.path().filename().string().rfind(c.start, 0) == 0)
                found.push_back(entry.path().parent_path().string());
        EXPECT_EQ(found, std::vector<std::string>{c.folder.string()});
        // While held is in scope, a second taker is refused, even under another program name.
        EXPECT_FALSE(PortLock::take(withDevices, c.port, "zav3manager", c.place, refusal));
        // A device's lock tells the name the system gives its process.
        const std::string name = c.start.rfind("LCK..", 0) == 0 ? processName(currentProcessId())
                                                                : std::string("zav3ctl");
        EXPECT_EQ(refusal, "COM" + std::to_string(c.port) + " is in use by " + name + " (process " +
                               std::to_string(currentProcessId()) + ")");
        // The holder is read back only for the native-library case, whose lock is in the shared
        // folder.
        if (c.place.phoneFolder.empty() && !c.place.underWine) {
            EXPECT_EQ(PortLock::holder(withDevices, c.port, c.place),
                      (LockHolder{"zav3ctl", currentProcessId()}));
        }
    }
    EXPECT_FALSE(fs::exists(temp.path() / "data/phone-nvm"))
        << "the emulated phone makes its memory folder itself, with its demo content";
}

TEST(PortLock, TheSharedFolderIsTheSystemsOneForEveryUser) {
    // The shared folder must be /run/lock or /tmp and must exist. The mask 01777 keeps the sticky
    // bit and every read, write and execute bit, so all of them must be set.
    const std::string shared = sharedLockFolder();
    EXPECT_TRUE(shared == "/run/lock" || shared == "/tmp") << shared;
    struct stat about {};
    ASSERT_EQ(::stat(shared.c_str(), &about), 0);
    EXPECT_EQ(about.st_mode & 01777, 01777u) << "everyone's, and sticky";
    // A serial device's lock is where every serial program of the machine looks for it.
    const std::string devices = deviceLockFolder();
    // Besides the two system folders, an empty result is accepted for the device folder.
    EXPECT_TRUE(devices == "/run/lock" || devices == "/var/lock" || devices.empty()) << devices;
    EXPECT_EQ(systemLockFolders().devices, devices);
    EXPECT_EQ(systemLockFolders().shared, shared);
}

TEST(PortLock, WithoutAFolderForItsLockThePortIsNotTakenAndTheRefusalSaysWhy) {
    TempFolder temp;
    writeFileText(temp.path() / "locks", "");
    fs::create_directory(temp.path() / "open");
    fs::permissions(temp.path() / "open", fs::perms(0777));
    struct Case {
        std::string shared;
        std::string refusal;
    };
    // A plain file, a folder without the sticky bit, and no shared folder at all are each refused.
    // Each refusal starts with "Cannot lock COM1:" followed by the reason.
    const Case cases[] = {
        {temp.file("locks"), "Cannot lock COM1: " + temp.file("locks") + ": not a folder"},
        {temp.file("open"), "Cannot lock COM1: " + temp.file("open") +
                                ": every user may remove the files in it (it is not sticky)"},
        {"", "Cannot lock COM1: there is no folder shared by all users to lock it in "
             "(/run/lock, /tmp)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shared);
        std::string refusal;
        // The device folder is empty and the place is a native library's, so only the shared
        // folder is consulted.
        EXPECT_FALSE(PortLock::take({c.shared, ""}, 1, "zav3ctl", {}, refusal));
        EXPECT_EQ(refusal, c.refusal);
    }
}

TEST(PortLock, AFolderThatIsNotTheUsersAloneIsNeverUsed) {
    TempFolder temp;
    std::string failure;
    // A missing folder is created with mode 0700.
    EXPECT_TRUE(makePrivateFolder(temp.file("new"), failure)) << failure;
    EXPECT_EQ(modeOf(temp.path() / "new"), 0700u);

    fs::create_directory(temp.path() / "open");
    fs::permissions(temp.path() / "open", fs::perms(0777));
    // An existing folder that is open to all is not refused; it is closed to mode 0700.
    EXPECT_TRUE(makePrivateFolder(temp.file("open"), failure)) << failure;
    EXPECT_EQ(modeOf(temp.path() / "open"), 0700u) << "closed to others";

    fs::create_symlink(temp.path() / "new", temp.path() / "link");
    writeFileText(temp.path() / "file", "");
    // A link, a plain file, and a path under a missing folder each fail, with a message that
    // begins with the path and a colon.
    for (const char* name : {"link", "file", "missing/below"}) {
        SCOPED_TRACE(name);
        failure.clear();
        EXPECT_FALSE(makePrivateFolder(temp.file(name), failure));
        EXPECT_EQ(failure.rfind(temp.file(name) + ": ", 0), 0u) << failure;
    }
    // Only root can give a folder to another user, so this case runs only as root. A folder owned
    // by another uid is refused as another user's.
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
    // The name is LCK.. followed by the last part of the path after links are followed. A path
    // that does not exist keeps its own last part, and "/", which has no last part, gives an empty
    // name.
    EXPECT_EQ(DeviceLock::lockName("/dev/ttyS0"), "LCK..ttyS0");
    EXPECT_EQ(DeviceLock::lockName(temp.file("serial/by-id/usb-Phone_Cable")), "LCK..ttyUSB0");
    EXPECT_EQ(DeviceLock::lockName("/no/such/ttyACM3"), "LCK..ttyACM3");
    EXPECT_EQ(DeviceLock::lockName("/"), "");
}

TEST(DeviceLock, HoldsItsProcessAsTenCharactersAndALineEnd) {
    // The process id is right-aligned in ten characters and followed by a line end, so 1234 gets
    // six leading spaces. Parsing also accepts the id without padding or without a line end.
    EXPECT_EQ(DeviceLock::processText(1234), "      1234\n");
    EXPECT_EQ(DeviceLock::parseProcessText("      1234\n"), 1234);
    EXPECT_EQ(DeviceLock::parseProcessText("1234\n"), 1234);
    EXPECT_EQ(DeviceLock::parseProcessText("1234"), 1234);
    // Rejected: empty text, only blanks, a non-digit, text after the line end, a binary four-byte
    // id, an eleven-digit id, and 0.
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
    // The owner's read and write bits and everyone's read bit must be set, so other programs can
    // read who holds the device.
    EXPECT_EQ(modeOf(lock) & 0644, 0644u) << "others read who holds the device";

    const DeviceLock::Attempt second = DeviceLock::take(temp.path().string(), "/dev/ttyUSB0");
    EXPECT_FALSE(second.lock);
    ASSERT_TRUE(second.heldBy);
    EXPECT_EQ(second.heldBy->processId, currentProcessId());
    // A refusal names the holder's program as the system reports it through processName, not by a
    // name stored in the file.
    EXPECT_EQ(second.heldBy->program, processName(currentProcessId()));

    // Letting go removes the lock file, and the empty folder shows that no temporary draft was
    // left behind.
    held.lock.reset();
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 0)
        << "no draft left behind";
}

TEST(DeviceLock, AnotherProcessHoldsItAndWhenKilledItsLockIsStale) {
    TempFolder temp;
    // The helper takes the device lock in the temporary folder and reports itself as lock_holder.
    Holder holder({"device", temp.path().string(), "/dev/ttyUSB1"}, temp.path());
    ASSERT_TRUE(holder.holds());
    DeviceLock::Attempt attempt = DeviceLock::take(temp.path().string(), "/dev/ttyUSB1");
    EXPECT_FALSE(attempt.lock);
    ASSERT_TRUE(attempt.heldBy);
    EXPECT_EQ(*attempt.heldBy, (LockHolder{"lock_holder", holder.processId()}));

    holder.kill();
    // The killed helper's file stays in place. The next take finds that its process is gone and
    // replaces the lock with this process's id.
    EXPECT_TRUE(fs::exists(temp.path() / "LCK..ttyUSB1")) << "a killed holder leaves its lock";
    attempt = DeviceLock::take(temp.path().string(), "/dev/ttyUSB1");
    ASSERT_TRUE(attempt.lock) << attempt.failure;
    EXPECT_EQ(readFileText(temp.path() / "LCK..ttyUSB1"),
              DeviceLock::processText(currentProcessId()));
}

TEST(DeviceLock, ALockThatIsNoLockIsHeldWhileFreshAndStaleOnceOld) {
    TempFolder temp;
    const fs::path lock = temp.path() / "LCK..ttyS3";
    // Content that does not parse counts as held by an unknown holder while the file is fresh,
    // since another program may be caught halfway through writing it.
    writeFileText(lock, "garbage");
    DeviceLock::Attempt attempt = DeviceLock::take(temp.path().string(), "/dev/ttyS3");
    EXPECT_FALSE(attempt.lock);
    ASSERT_TRUE(attempt.heldBy) << "maybe another program's, caught half-written";
    EXPECT_EQ(*attempt.heldBy, LockHolder{});

    // Backdating the same file by a minute makes it stale, and the take then succeeds.
    fs::last_write_time(lock, fs::file_time_type::clock::now() - std::chrono::minutes(1));
    attempt = DeviceLock::take(temp.path().string(), "/dev/ttyS3");
    EXPECT_TRUE(attempt.lock) << attempt.failure;
}

TEST(DeviceLock, AFolderThatTakesNoLockIsAFailureNotARefusal) {
    TempFolder temp;
    // A missing folder gives a failure rather than a refusal: folderClosed is set and the failure
    // carries the system's error text.
    const DeviceLock::Attempt attempt =
        DeviceLock::take(temp.file("no-such-folder"), "/dev/ttyUSB0");
    EXPECT_FALSE(attempt.lock);
    EXPECT_FALSE(attempt.heldBy);
    EXPECT_TRUE(attempt.folderClosed);
    EXPECT_NE(attempt.failure.find("No such file or directory"), std::string::npos)
        << attempt.failure;
}

TEST(DeviceLock, WhatIsNoLockFileInItsPlaceIsNamedWithItsOwnerAndHowToRemoveIt) {
    TempFolder temp;
    writeFileText(temp.path() / "target", "");
    const fs::path lock = temp.path() / "LCK..ttyUSB0";
    const std::string user = userNameOf(static_cast<long>(::geteuid()));
    struct Case {
        const char* kind;
        std::function<void()> make;
    };
    // A link, a pipe and a folder each stand at the lock's name. The failure names the kind, its
    // owner, and the rm command that would remove it.
    const Case cases[] = {
        {"a symbolic link", [&] { fs::create_symlink(temp.path() / "target", lock); }},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }},
        {"a folder", [&] { fs::create_directory(lock); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        c.make();
        const DeviceLock::Attempt attempt = DeviceLock::take(temp.path().string(), "/dev/ttyUSB0");
        EXPECT_FALSE(attempt.lock);
        EXPECT_FALSE(attempt.heldBy);
        EXPECT_FALSE(attempt.folderClosed);
        EXPECT_EQ(attempt.failure, lock.string() + ": not a lock file but " + c.kind + " of user " +
                                       user + "; remove it (rm " + lock.string() + ", as " + user +
                                       " or root)");
        // Each kind is removed before the next is made at the same path.
        fs::remove(lock);
    }
    EXPECT_EQ(readFileText(temp.path() / "target"), "") << "nothing written through the link";
}

TEST(DeviceLock, AnotherUsersLockIsNamedWithTheUserAndTheFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give the lock to another user";
    TempFolder temp;
    Holder holder({"device", temp.path().string(), "/dev/ttyUSB2"}, temp.path());
    ASSERT_TRUE(holder.holds());
    const fs::path lock = temp.path() / "LCK..ttyUSB2";
    // The helper's lock is handed to another uid, so the holder now also carries that user's name
    // and the lock file's path.
    ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
    const DeviceLock::Attempt attempt = DeviceLock::take(temp.path().string(), "/dev/ttyUSB2");
    ASSERT_TRUE(attempt.heldBy);
    EXPECT_EQ(*attempt.heldBy,
              (LockHolder{"lock_holder", holder.processId(), userNameOf(65534), lock.string()}));
}

// A gbp.dll through Wine reaches the port as the serial device the prefix maps it to. The
// device's lock goes to a folder of the test's own: the device is made up, and its lock must
// not meet a real one's in the machine's folder.
class WineMappedPort : public ::testing::Test {
protected:
    // SetUp creates the prefix and the device-lock folder, and maps COM1 to ttyUSB7 in the
    // registry; that device file is never created. The shared folder is left for each test to
    // create.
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
    // Members are initialised in declaration order, so temp exists before prefix, device and
    // folders are built from it. WINEPREFIX stays set for as long as the fixture lives.
    const ScopedEnvironment winePrefix{"WINEPREFIX", prefix.c_str()};
    const LockFolders folders{temp.file("shared"), temp.file("device-locks")};
    // An empty phone folder with the Wine flag set: the port is reached through Wine.
    const PortPlace underWine{"", true};
};

TEST_F(WineMappedPort, TheDeviceIsLockedWhereEverySerialProgramLooks) {
    fs::create_directory(folders.shared);
    std::string refusal;
    auto held = PortLock::take(folders, 1, "zav3ctl", underWine, refusal);
    ASSERT_TRUE(held) << refusal;
    const fs::path deviceLock = fs::path(folders.devices) / "LCK..ttyUSB7";
    EXPECT_EQ(readFileText(deviceLock), DeviceLock::processText(currentProcessId()));
    // The shared folder stays empty because the device lock alone stands for the port.
    EXPECT_TRUE(fs::is_empty(folders.shared)) << "the device's lock is the port's";
    held.reset();
    EXPECT_FALSE(fs::exists(deviceLock));

    // A library of this system's own opens no device of Wine's.
    held = PortLock::take(folders, 1, "zav3ctl", {}, refusal);
    // A native library's take of the same port does not touch the device lock.
    ASSERT_TRUE(held) << refusal;
    EXPECT_FALSE(fs::exists(deviceLock));
}

TEST_F(WineMappedPort, ADeviceInUseByAnotherProgramRefusesThePort) {
    // The helper takes the device's lock directly in the device-lock folder, as another serial
    // program would.
    Holder holder({"device", folders.devices, device.string()}, temp.path());
    ASSERT_TRUE(holder.holds());
    std::string refusal;
    EXPECT_FALSE(PortLock::take(folders, 1, "zav3ctl", underWine, refusal));
    EXPECT_EQ(refusal,
              "COM1 is in use by lock_holder (process " + std::to_string(holder.processId()) + ")");
    holder.kill();
    // After the kill, the stale device lock is replaced and the port is taken.
    EXPECT_TRUE(PortLock::take(folders, 1, "zav3ctl", underWine, refusal)) << refusal;
}

TEST_F(WineMappedPort, ADeviceLockThisUserCannotMakeThereIsTakenInTheSharedFolderByItsName) {
    fs::create_directory(folders.shared);
    // When the device-lock folder does not exist, the lock falls back to the shared folder. It is
    // then named zav3manager- followed by the device's name rather than the port's, and still
    // refuses a second taker.
    const LockFolders noDeviceFolder{folders.shared, temp.file("no-such-folder")};
    std::string refusal;
    auto held = PortLock::take(noDeviceFolder, 1, "zav3ctl", underWine, refusal);
    ASSERT_TRUE(held) << refusal;
    ASSERT_EQ(std::distance(fs::directory_iterator(folders.shared), fs::directory_iterator()), 1);
    EXPECT_EQ(fs::directory_iterator(folders.shared)
                  ->path()
                  .filename()
                  .string()
                  .rfind("zav3manager-ttyUSB7.", 0),
              0u);
    EXPECT_FALSE(PortLock::take(noDeviceFolder, 1, "zav3manager", underWine, refusal));
}

TEST_F(WineMappedPort, ALinkInTheDeviceLocksPlaceRefusesThePortNamingIt) {
    const fs::path lock = fs::path(folders.devices) / "LCK..ttyUSB7";
    // A symbolic link to /dev/null stands at the device lock's name. The refusal is "Cannot lock
    // COM1:" followed by the device lock's failure for a link.
    fs::create_symlink("/dev/null", lock);
    std::string refusal;
    EXPECT_FALSE(PortLock::take(folders, 1, "zav3ctl", underWine, refusal));
    const std::string user = userNameOf(static_cast<long>(::geteuid()));
    EXPECT_EQ(refusal, "Cannot lock COM1: " + lock.string() +
                           ": not a lock file but a symbolic link of user " + user +
                           "; remove it (rm " + lock.string() + ", as " + user + " or root)");
}

// The window and zav3ctl hold the port through their command user; one that is refused ends
// the command before the link is called.
class RefusingUser : public RecordingUser {
public:
    // Records each port requested and returns the preset refusal; an empty refusal lets the
    // command go on.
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

    // Each command reports ERROR with the refusal and then "over". held shows that each one asked
    // for the chosen port once, and the fake phone saw no calls.
    EXPECT_FALSE(enterGbpMode(session));
    EXPECT_FALSE(readPreferences(session));
    EXPECT_EQ(user.seen, (std::vector<std::string>{
                             "ERROR: COM2 is in use by zav3ctl (process 42)", "over", "running",
                             "ERROR: COM2 is in use by zav3ctl (process 42)", "over"}));
    EXPECT_EQ(user.held, (std::vector<int>{2, 2}));
    EXPECT_TRUE(s.phone.calls.empty());

    // With the refusal cleared, entering GBP mode reaches the link, which calls InitGBPMode on
    // port 2.
    user.refusal.reset();
    user.seen.clear();
    const auto period = enterGbpMode(session);
    EXPECT_TRUE(period);
    EXPECT_EQ(s.phone.calls, std::vector<std::string>{"InitGBPMode(2)"});
}

} // namespace
