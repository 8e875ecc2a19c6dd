// Files written whole or not at all: a write that fails leaves the old file as it was and no
// part of the new one; a link is written through; a file keeps its permissions; a device is
// written directly; only regular files are read.

#include "platform/file_io.h"
#include "platform/zav_error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WholeFileWrite, AFailedWriteLeavesTheOldFileAndNoPart) {
    TempFolder temp;
    writeFileText(temp.path() / "temp.gif", "the old picture");
    const std::vector<std::uint8_t> big(20000, 0x47);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 8192; // a disk that fills up half-way through the file
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limited);
    std::string error;
    try {
        writeFileBytes(temp.file("temp.gif"), big.data(), big.size());
    } catch (const ZavError& e) {
        error = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(error, "Cannot create file " + temp.file("temp.gif"));
    EXPECT_EQ(readFileText(temp.path() / "temp.gif"), "the old picture");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"temp.gif"});

    writeFileBytes(temp.file("temp.gif"), big.data(), big.size());
    EXPECT_EQ(readBytes(temp.path() / "temp.gif"), big);
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"temp.gif"});
}

TEST(WholeFileWrite, LinksPermissionsAndDevices) {
    TempFolder temp;
    fs::create_directory(temp.path() / "real");
    writeFileText(temp.path() / "real" / "saved.bin", "old");
    fs::permissions(temp.path() / "real" / "saved.bin", fs::perms(0640));
    fs::create_symlink("real/saved.bin", temp.path() / "link.bin");

    const std::vector<std::uint8_t> data{1, 2, 3};
    writeFileBytes(temp.file("link.bin"), data.data(), data.size());
    EXPECT_TRUE(fs::is_symlink(temp.path() / "link.bin"));
    EXPECT_EQ(readBytes(temp.path() / "real" / "saved.bin"), data);
    EXPECT_EQ(fs::status(temp.path() / "real" / "saved.bin").permissions(), fs::perms(0640));

    writeFileBytes("/dev/null", data.data(), data.size());
    EXPECT_TRUE(fs::is_character_file("/dev/null")) << "a device is written, never replaced";
    EXPECT_THROW(writeFileBytes("/dev/full", data.data(), data.size()), ZavError);
    EXPECT_THROW(writeFileBytes(temp.file("real"), data.data(), data.size()), ZavError);

    ASSERT_EQ(mkfifo(temp.file("pipe").c_str(), 0600), 0);
    for (const std::string& special : {std::string("/dev/zero"), temp.file("pipe")}) {
        EXPECT_THROW(readFilePrefix(special, 100), ZavError) << special;
        EXPECT_THROW(readTextLines(special), ZavError) << special;
    }
}

} // namespace
