// Files written whole or not at all, without changing what the target is or who may write it: a
// write that fails leaves the old file as it was and no part of the new one; a read-only file is
// refused; a file that a new one cannot replace (other hard links, an owner or group the writer
// cannot give a new file, a folder that takes no new file) is written in place; a link is written
// through; a pipe or a device is written through the path as given, without waiting for a reader;
// every refusal carries the system's reason; only regular files are read.

#include "ordinary_user.h"
#include "platform/file_io.h"
#include "platform/zav_error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const Bytes NewBytes{'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's'};

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The error a write raises: its text and its reason; nothing when the write succeeded.
struct Refusal {
    std::string text;
    std::string reason;
};

std::optional<Refusal> refusalOf(const std::string& path, const Bytes& data = NewBytes) {
    try {
        writeFileBytes(path, data.data(), data.size());
    } catch (const ZavError& e) {
        return Refusal{e.what(), e.reason()};
    }
    return std::nullopt;
}

struct stat statOf(const fs::path& file) {
    struct stat found {};
    EXPECT_EQ(::stat(file.c_str(), &found), 0) << file;
    return found;
}

// Lets the ordinary user of runAsOrdinaryUser into the temporary folder.
void openToEveryone(const TempFolder& temp) {
    fs::permissions(temp.path(), fs::perms::all);
}

TEST(WholeFileWrite, AFailedWriteLeavesTheOldFileAndNoPart) {
    TempFolder temp;
    writeFileText(temp.path() / "temp.gif", "the old picture");
    const Bytes big(20000, 0x47);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 8192; // a disk that fills up half-way through the file
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    const auto refusal = refusalOf(temp.file("temp.gif"), big);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, "Cannot create file " + temp.file("temp.gif"));
    EXPECT_EQ(refusal->reason, "File too large");
    EXPECT_EQ(readFileText(temp.path() / "temp.gif"), "the old picture");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"temp.gif"});

    writeFileBytes(temp.file("temp.gif"), big.data(), big.size());
    EXPECT_EQ(readBytes(temp.path() / "temp.gif"), big);
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"temp.gif"});
}

TEST(WholeFileWrite, AFileWrittenInPlaceMeetsAFullDiskBeforeItsOldBytesChange) {
    // Two names for one file: written in place, where the room is claimed first.
    TempFolder temp;
    writeFileText(temp.path() / "temp.gif", "the old picture");
    fs::create_hard_link(temp.path() / "temp.gif", temp.path() / "other-name.gif");
    const Bytes big(20000, 0x47);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 8192;
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    const auto refusal = refusalOf(temp.file("temp.gif"), big);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason, "File too large");
    EXPECT_EQ(readFileText(temp.path() / "temp.gif"), "the old picture");
    EXPECT_EQ(statOf(temp.path() / "temp.gif").st_nlink, 2u);
}

TEST(WholeFileWrite, AReadOnlyFileIsRefusedAndLeftAsItWas) {
    // Refused even for an administrator, whom the system would let write it.
    TempFolder temp;
    writeFileText(temp.path() / "temp.prg", "the only copy");
    fs::permissions(temp.path() / "temp.prg", fs::perms(0444));
    fs::create_symlink("temp.prg", temp.path() / "link.prg");
    for (const char* name : {"temp.prg", "link.prg"}) {
        SCOPED_TRACE(name);
        const auto refusal = refusalOf(temp.file(name));
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->text, "Cannot create file " + temp.file(name));
        EXPECT_EQ(refusal->reason, "Permission denied");
        EXPECT_EQ(readFileText(temp.path() / "temp.prg"), "the only copy");
        EXPECT_EQ(fs::status(temp.path() / "temp.prg").permissions(), fs::perms(0444));
        EXPECT_EQ(namesIn(temp.path()), (std::vector<std::string>{"link.prg", "temp.prg"}));
    }
}

TEST(WholeFileWrite, AHardLinkedFileIsWrittenInPlaceAndKeepsItsOtherNames) {
    TempFolder temp;
    writeFileText(temp.path() / "saved.bin", "old");
    fs::permissions(temp.path() / "saved.bin", fs::perms(0640));
    fs::create_hard_link(temp.path() / "saved.bin", temp.path() / "backup-name.bin");
    const ino_t inode = statOf(temp.path() / "saved.bin").st_ino;

    writeFileBytes(temp.file("saved.bin"), NewBytes.data(), NewBytes.size());

    EXPECT_EQ(statOf(temp.path() / "saved.bin").st_ino, inode);
    EXPECT_EQ(statOf(temp.path() / "saved.bin").st_nlink, 2u);
    EXPECT_EQ(readBytes(temp.path() / "backup-name.bin"), NewBytes);
    EXPECT_EQ(fs::status(temp.path() / "saved.bin").permissions(), fs::perms(0640));
    EXPECT_EQ(namesIn(temp.path()), (std::vector<std::string>{"backup-name.bin", "saved.bin"}));
}

TEST(WholeFileWrite, AFileOfAnotherOwnerAndGroupKeepsThem) {
    if (!runningAsAdministrator())
        GTEST_SKIP() << "only an administrator can give a file to another user";
    constexpr uid_t Nobody = 65534;
    TempFolder temp;
    openToEveryone(temp);
    const fs::path file = temp.path() / "theirs.bin";
    writeFileText(file, "old");
    ASSERT_EQ(::chown(file.c_str(), Nobody, Nobody), 0);
    fs::permissions(file, fs::perms(0664));

    // The administrator's write: a new file, given the old one's owner, group and permissions.
    writeFileBytes(file.string(), NewBytes.data(), NewBytes.size());
    EXPECT_EQ(readBytes(file), NewBytes);
    EXPECT_EQ(statOf(file).st_uid, Nobody);
    EXPECT_EQ(statOf(file).st_gid, Nobody);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0664));

    // An ordinary user who may write a file of the administrator's cannot give a new one to the
    // administrator: the file is written in place, still the administrator's.
    const fs::path rootsFile = temp.path() / "roots.bin";
    writeFileText(rootsFile, "old");
    fs::permissions(rootsFile, fs::perms(0666));
    const ino_t inode = statOf(rootsFile).st_ino;
    const std::string shown = rootsFile.string();
    EXPECT_TRUE(runAsOrdinaryUser([&] {
        writeFileBytes(shown, NewBytes.data(), NewBytes.size());
        return true;
    }));
    EXPECT_EQ(readBytes(rootsFile), NewBytes);
    EXPECT_EQ(statOf(rootsFile).st_ino, inode);
    EXPECT_EQ(statOf(rootsFile).st_uid, 0u);
    EXPECT_EQ(namesIn(temp.path()), (std::vector<std::string>{"roots.bin", "theirs.bin"}));
}

TEST(WholeFileWrite, AFolderThatTakesNoNewFileHasItsWritableFilesWrittenInPlace) {
    TempFolder temp;
    openToEveryone(temp);
    const fs::path folder = temp.path() / "shared";
    fs::create_directory(folder);
    writeFileText(folder / "temp.gif", "old picture");
    fs::permissions(folder / "temp.gif", fs::perms(0666));
    fs::permissions(folder, fs::perms(0555));
    const std::string existing = (folder / "temp.gif").string();
    const std::string missing = (folder / "new.gif").string();

    // As a user the folder's permissions hold for.
    EXPECT_TRUE(runAsOrdinaryUser([&] {
        try {
            writeFileBytes(existing, NewBytes.data(), NewBytes.size());
        } catch (const ZavError&) {
            return false;
        }
        const auto refusal = refusalOf(missing);
        return refusal && refusal->text == "Cannot create file " + missing &&
               refusal->reason == "Permission denied";
    }));
    fs::permissions(folder, fs::perms(0755));
    EXPECT_EQ(readBytes(folder / "temp.gif"), NewBytes);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"temp.gif"});
}

TEST(WholeFileWrite, LinksAndDevices) {
    TempFolder temp;
    fs::create_directory(temp.path() / "real");
    writeFileText(temp.path() / "real" / "saved.bin", "old");
    fs::permissions(temp.path() / "real" / "saved.bin", fs::perms(0640));
    fs::create_symlink("real/saved.bin", temp.path() / "link.bin");

    const Bytes data{1, 2, 3};
    writeFileBytes(temp.file("link.bin"), data.data(), data.size());
    EXPECT_TRUE(fs::is_symlink(temp.path() / "link.bin"));
    EXPECT_EQ(readBytes(temp.path() / "real" / "saved.bin"), data);
    EXPECT_EQ(fs::status(temp.path() / "real" / "saved.bin").permissions(), fs::perms(0640));

    writeFileBytes("/dev/null", data.data(), data.size());
    EXPECT_TRUE(fs::is_character_file("/dev/null")) << "a device is written, never replaced";

    ASSERT_EQ(mkfifo(temp.file("pipe").c_str(), 0600), 0);
    for (const std::string& special : {std::string("/dev/zero"), temp.file("pipe")}) {
        EXPECT_THROW(readFilePrefix(special, 100), ZavError) << special;
        EXPECT_THROW(readTextLines(special), ZavError) << special;
    }
}

TEST(WholeFileWrite, EveryRefusalCarriesTheSystemsReason) {
    TempFolder temp;
    fs::create_directory(temp.path() / "folder");
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"/dev/full", "No space left on device"},
        {temp.file("folder"), "Is a directory"},
        {temp.file("no/such/folder/x.bin"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto refusal = refusalOf(c.path);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->text, "Cannot create file " + c.path) << "the window's text, unchanged";
        EXPECT_EQ(refusal->reason, c.reason);
        try {
            writeFileBytes(c.path, NewBytes.data(), NewBytes.size());
        } catch (const ZavError& e) {
            EXPECT_EQ(textWithReason(e), "Cannot create file " + c.path + ": " + c.reason);
        }
    }
    EXPECT_TRUE(fs::is_directory(temp.path() / "folder"));
}

TEST(WholeFileWrite, APipeNamedByDevFdIsWrittenThroughThePathAsGiven) {
    // What bash passes for >(command): /dev/fd/N of a pipe, which no resolved name reaches.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string path = "/dev/fd/" + std::to_string(ends[1]);
    const auto refusal = refusalOf(path);
    ::close(ends[1]);
    EXPECT_FALSE(refusal) << refusal->text << ": " << refusal->reason;
    Bytes received(64);
    const ssize_t got = ::read(ends[0], received.data(), received.size());
    ::close(ends[0]);
    ASSERT_GE(got, 0);
    received.resize(static_cast<std::size_t>(got));
    EXPECT_EQ(received, NewBytes);
}

TEST(WholeFileWrite, APipeWhoseReaderLeavesMidWriteIsAFailedWriteNotTheProgramsEnd) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const Bytes big(1 << 20, 0x41); // far more than the pipe holds
    std::thread reader([&ends] {
        char some[100];
        [[maybe_unused]] const ssize_t got = ::read(ends[0], some, sizeof some);
        ::close(ends[0]);
    });
    const auto refusal = refusalOf("/dev/fd/" + std::to_string(ends[1]), big);
    reader.join();
    ::close(ends[1]);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->reason, "Broken pipe");
    sigset_t pending;
    sigemptyset(&pending);
    ASSERT_EQ(sigpending(&pending), 0);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no SIGPIPE is left for later";
}

TEST(WholeFileWrite, AFifoIsWrittenWhenReadAndRefusedAtOnceWhenNot) {
    TempFolder temp;
    const std::string fifo = temp.file("copy.prg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    // Nobody reads: refused at once, not held in open.
    auto unread = std::async(std::launch::async, [&] { return refusalOf(fifo); });
    if (unread.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK); // lets it go on
        unread.wait();
        ::close(reader);
        FAIL() << "the write waited for a reader";
    }
    const auto refusal = unread.get();
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, "Cannot create file " + fifo);
    EXPECT_EQ(refusal->reason, "nothing reads from it");

    // A reader is there: the bytes reach it, and the FIFO stays a FIFO.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(refusalOf(fifo));
    Bytes received(64);
    const ssize_t got = ::read(reader, received.data(), received.size());
    ::close(reader);
    ASSERT_GE(got, 0);
    received.resize(static_cast<std::size_t>(got));
    EXPECT_EQ(received, NewBytes);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

} // namespace
