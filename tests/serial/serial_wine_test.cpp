// The emulated phone's serial gbp.dll under Wine, reaching gbp-line-phone through COM1 mapped
// to its pseudo-terminal, as an owner's phone is reached through a USB serial adapter: the
// manager's commands, zav3ctl's backup and restore, a pulled cable, a port with no phone, a
// damaged answer, and what a 64 KiB read costs at the line's real speed.

#include "line_phone_process.h"
#include "manager_fixture.h"
#include "sections/gui/watched_sections.h"
#include "started_program.h"
#include "wine_com_port.h"

#include "link/child_process.h"
#include "link/phone_link.h"
#include "link/port_lock.h"
#include "link/wine_server.h"
#include "platform/device_lock.h"
#include "platform/lock_places.h"
#include "sections/section_table.h"
#include "sections/slot_map.h"
#include "serial/line_client.h"
#include "serial/line_frame.h"
#include "shell/gui/link_idle.h"
#include "shell/gui/main_form.h"
#include "shell/gui/manager_windows.h"

#include <QApplication>
#include <QPushButton>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Messages = std::vector<ShownMessage>;

std::vector<std::uint8_t> numbered(std::size_t size, int step) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * static_cast<std::size_t>(step) + 5);
    return bytes;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class SerialLineUnderWine : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(SERIAL_GBP_DLL32).empty())
            GTEST_SKIP() << "no Windows pieces: the mingw-w64 cross compilers are not installed";
        if (!wine32Installed())
            GTEST_SKIP() << "wine32 is not installed, so no 32-bit gbp.dll can run (dpkg "
                            "--add-architecture i386 && apt-get install wine32:i386)";
        fs::create_directory(program);
        fs::copy_file(SERIAL_GBP_DLL32, program / "gbp.dll");
    }

    void TearDown() override {
        form.reset();
        link.reset();
        QApplication::processEvents();
        linePhone.reset();
        if (!IsSkipped())
            endWineServer(SERIAL_WINE_PREFIX);
    }

    void startLine(const std::vector<std::string>& options) {
        linePhone.emplace(memory, options);
        ASSERT_FALSE(linePhone->path().empty()) << "gbp-line-phone did not start";
        ASSERT_TRUE(mapCom1(SERIAL_WINE_PREFIX, linePhone->path()));
    }

    // The serial gbp.dll alone in the program's folder; the bridge where it was built.
    std::vector<std::string> folders() const { return {program.string(), BRIDGE32_DIR}; }

    void startManager() {
        resetManagerGlobals();
        const std::vector<std::string> places = folders();
        form = createManagerWindows(
            dialogs, [places](PhoneLink& link) { return link.bindLibrary(places); },
            temp.file("zav3manager.INI"));
        ASSERT_TRUE(form) << "the library did not bind";
        ASSERT_NE(form->link().bridgeProcessId(), 0) << "served by the bridge";
        form->show();
        QApplication::processEvents();
    }

    void bindLink() {
        link.emplace();
        ASSERT_TRUE(link->bindLibrary(folders())) << link->attempts().back().failure;
        ASSERT_NE(link->bridgeProcessId(), 0) << "served by the bridge";
    }

    ScopedEnvironment winePrefix{"WINEPREFIX", SERIAL_WINE_PREFIX};
    TempFolder temp;
    const fs::path program = temp.path() / "program";
    const fs::path memory = temp.path() / "phone-nvm"; // the demo phone, made on first use
    std::optional<LinePhoneProcess> linePhone;
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
    std::optional<PhoneLink> link;
};

TEST_F(SerialLineUnderWine, FullRefreshUploadAndDownloadGoOverTheLine) {
    startLine({});
    startManager();
    form->Button1->click();

    EXPECT_EQ(dialogs.messages, (Messages{{"Update done!", ""}}));
    EXPECT_EQ(form->statusText(), "Updated!");
    EXPECT_TRUE(LinkIdle);
    for (int row = 1; row <= 26; ++row) {
        const SectionAddress at = addressForRow(watchedRanges(), row);
        char name[16];
        std::snprintf(name, sizeof name, "%02d-%02d.bin", at.group, at.slot);
        const fs::path file = memory / name;
        EXPECT_EQ(SectionTable[static_cast<std::size_t>(row)].size,
                  fs::exists(file) ? static_cast<int>(fs::file_size(file)) : 0)
            << name;
    }
    EXPECT_EQ(SectionTable[1].caption, "Hello UFIF 2.0");
    EXPECT_EQ(SectionTable[11].caption, "Big Game 2.1");

    const std::vector<std::uint8_t> data = numbered(7000, 13);
    writeBytes(temp.path() / "program.bin", data);
    dialogs.fileAnswers = {temp.file("program.bin"), temp.file("back.bin")};
    form->DrawGrid1->selectGridRow(10); // 18-18, empty in the demo
    form->UploadAction->setEnabled(true);
    form->UploadAction->trigger();
    form->DownloadAction->setEnabled(true);
    form->DownloadAction->trigger();

    EXPECT_EQ(dialogs.messages,
              (Messages{{"Update done!", ""}, {"Section uploaded sucsessfully!", "OK!"}}));
    EXPECT_EQ(readBytes(memory / "18-18.bin"), data);
    EXPECT_EQ(readBytes(temp.path() / "back.bin"), data);
    EXPECT_EQ(form->statusText(), "Downloaded!");
}

// The fifth request is the read of 18-10's header: InitGBPMode, then size and read of 18-9,
// then the size of 18-10.
TEST_F(SerialLineUnderWine, ACablePulledMidRefreshFailsTheRestWithTheErrorBoxesAndNoHang) {
    startLine({"--pull-cable-at=5"});
    startManager();
    const auto start = Clock::now();
    form->Button1->click();

    EXPECT_LT(secondsSince(start), 30.0);
    ASSERT_GE(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages.front(), (ShownMessage{"Error reading section 18-10", "ERROR"}));
    EXPECT_EQ(dialogs.messages.back(), (ShownMessage{"Update done!", ""}));
    for (std::size_t i = 1; i + 1 < dialogs.messages.size(); ++i)
        EXPECT_EQ(dialogs.messages[i].caption, "ERROR") << dialogs.messages[i].text;
    EXPECT_TRUE(LinkIdle);
    EXPECT_TRUE(linePhone->ended());

    // The port's device went with the cable.
    dialogs.messages.clear();
    form->Button1->click();
    EXPECT_EQ(dialogs.messages, (Messages{{"Can't Init GPB Mode", "ERROR"}}));
    EXPECT_TRUE(LinkIdle);
}

TEST_F(SerialLineUnderWine, APortWithNoPhoneBehindItCannotInitGbpMode) {
    struct Case {
        const char* name;
        bool deviceExists; // a line that is there but silent
    };
    for (const Case c : {Case{"no device", false}, Case{"a silent line", true}}) {
        SCOPED_TRACE(c.name);
        if (c.deviceExists) {
            startLine({});
            linePhone->freeze();
        } else {
            ASSERT_TRUE(mapCom1(SERIAL_WINE_PREFIX, temp.file("no-such-device")));
        }
        startManager();
        dialogs.messages.clear();
        const auto start = Clock::now();
        form->Button1->click();
        EXPECT_LT(secondsSince(start), 30.0);
        EXPECT_EQ(dialogs.messages, (Messages{{"Can't Init GPB Mode", "ERROR"}}));
        EXPECT_TRUE(LinkIdle);
        form.reset();
        linePhone.reset();
    }
}

// The third answer is the read of 18-9's header.
TEST_F(SerialLineUnderWine, ADamagedAnswerIsAFailedCallNeverWrongData) {
    for (const char* damage : {"--corrupt-answer=3", "--corrupt-header=3"}) {
        SCOPED_TRACE(damage);
        startLine({damage});
        startManager();
        dialogs.messages.clear();
        form->Button1->click();
        EXPECT_EQ(dialogs.messages,
                  (Messages{{"Error reading section 18-9", "ERROR"}, {"Update done!", ""}}));
        EXPECT_NE(SectionTable[1].caption, "Hello UFIF 2.0") << "nothing read into the row";
        // The line serves the next command whole.
        dialogs.messages.clear();
        form->Button1->click();
        EXPECT_EQ(dialogs.messages, (Messages{{"Update done!", ""}}));
        EXPECT_EQ(SectionTable[1].caption, "Hello UFIF 2.0");
        form.reset();
        linePhone.reset();
    }
}

TEST_F(SerialLineUnderWine, Zav3ctlBacksUpAndRestoresOverTheLine) {
    startLine({});
    fs::copy_file(ZAV3CTL_PROGRAM, program / "zav3ctl");
    fs::copy_file(fs::path(BRIDGE32_DIR) / "gbp-bridge32.exe", program / "gbp-bridge32.exe");
    const std::vector<std::string> environment{"WINEPREFIX=" SERIAL_WINE_PREFIX,
                                               "HOME=" + temp.path().string(),
                                               "XDG_CONFIG_HOME=" + temp.file("config")};
    const std::string zav3ctl = (program / "zav3ctl").string();
    const std::string backup = temp.file("backup");
    ASSERT_EQ(runProgram({zav3ctl, "backup", backup}, environment, 240), 0);
    std::map<std::string, std::vector<std::uint8_t>> saved;
    for (const auto& entry : fs::directory_iterator(memory))
        saved[entry.path().filename().string()] = readBytes(entry.path());

    fs::remove(memory / "18-09.bin");
    writeBytes(memory / "18-10.bin", numbered(100, 3));
    ASSERT_EQ(runProgram({zav3ctl, "restore", backup, "--yes"}, environment, 240), 0);

    for (const auto& [name, bytes] : saved)
        EXPECT_EQ(readBytes(memory / name), bytes) << name;
}

// Every process whose controlling terminal is the device ("pts/3" for /dev/pts/3), as ps names
// them.
std::vector<std::string> processesWithTerminal(const std::string& device) {
    const std::string terminal = device.substr(std::string("/dev/").size());
    std::vector<std::string> found;
    FILE* ps = ::popen("ps -e -o tty=,pid=,comm=", "r");
    if (!ps)
        return {"(ps did not run)"};
    char text[512];
    while (std::fgets(text, sizeof text, ps)) {
        std::istringstream fields(text);
        std::string tty;
        if (fields >> tty && tty == terminal)
            found.push_back(text);
    }
    ::pclose(ps);
    return found;
}

// The line's far end dies in the middle of a backup. Wine's server opens the device for the
// library; had the device become its controlling terminal, the server would get SIGHUP and
// write megabytes of its state on zav3ctl's terminal. zav3ctl says what happened in its own
// lines only, and what Wine says goes to the log.
TEST_F(SerialLineUnderWine, APulledCableMidBackupLeavesTheTerminalToZav3ctlAlone) {
    startLine({"--baud=115200"});
    fs::copy_file(ZAV3CTL_PROGRAM, program / "zav3ctl");
    fs::copy_file(fs::path(BRIDGE32_DIR) / "gbp-bridge32.exe", program / "gbp-bridge32.exe");
    const std::string backup = temp.file("backup");
    const std::string errors = temp.file("errors.txt");
    std::vector<std::string> settings;
    for (const std::string& setting : mergedEnvironment(
             {"WINEPREFIX=" SERIAL_WINE_PREFIX, "HOME=" + temp.path().string(),
              "XDG_CONFIG_HOME=" + temp.file("config"), "XDG_STATE_HOME=" + temp.file("state")}))
        if (setting.rfind("WINEDEBUG=", 0) != 0) // as an owner runs it
            settings.push_back(setting);
    std::vector<char*> environment;
    for (std::string& setting : settings)
        environment.push_back(setting.data());
    environment.push_back(nullptr);
    const std::string command = (program / "zav3ctl").string();
    std::vector<char*> arguments{const_cast<char*>(command.c_str()), const_cast<char*>("backup"),
                                 const_cast<char*>(backup.c_str()), nullptr};
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(err, 0);
    const pid_t zav3ctl = ::fork();
    ASSERT_GE(zav3ctl, 0);
    if (zav3ctl == 0) {
        // A session of its own, led by zav3ctl and without a terminal, as from a desktop's
        // menu: a process of it that opens a terminal first could take it as its own.
        ::setsid();
        ::dup2(err, STDERR_FILENO);
        ::execve(arguments[0], arguments.data(), environment.data());
        ::_exit(127);
    }
    ::close(err);
    // Some sections are saved: the library has the device open.
    const auto saving = Clock::now();
    auto saved = [&] {
        std::error_code error;
        int files = 0;
        for (fs::directory_iterator entry(backup, error), end; !error && entry != end;
             entry.increment(error))
            files += entry->path().extension() == ".bin";
        return files;
    };
    while (saved() < 3 && secondsSince(saving) < 120)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GE(saved(), 3) << "the backup did not get under way";
    const auto server = wineServerOf(SERIAL_WINE_PREFIX);
    ASSERT_TRUE(server) << "no wineserver serves the prefix";
    EXPECT_FALSE(leadsASession(*server));
    const std::vector<std::string> none;
    EXPECT_EQ(processesWithTerminal(linePhone->path()), none);

    linePhone->pullCable();
    int status = 0;
    const auto pulled = Clock::now();
    while (::waitpid(zav3ctl, &status, WNOHANG) == 0 && secondsSince(pulled) < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (secondsSince(pulled) >= 60) {
        ::kill(zav3ctl, SIGKILL);
        ::waitpid(zav3ctl, &status, 0);
        FAIL() << "zav3ctl did not end after the cable was pulled";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(processesWithTerminal(linePhone->path()), none);
    const std::string said = readFileText(errors);
    EXPECT_LT(said.size(), 1000u) << said.substr(0, 1000);
    std::istringstream lines(said);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_EQ(line.rfind("zav3ctl: ", 0), 0u) << line;
    }
    EXPECT_GE(count, 1);
    EXPECT_TRUE(fs::exists(temp.path() / "state" / "zav3manager" / "zav3manager.log"));
}

// An owner starts a list in a second terminal while a backup runs: the list is refused at once,
// and the backup goes on over the line undisturbed. The port's device is locked as well, so a
// serial program that knows nothing of zav3ctl (minicom) keeps out, and keeps zav3ctl out.
TEST_F(SerialLineUnderWine, ASecondProgramIsRefusedWhileABackupRunsAndTheBackupHoldsWhole) {
    startLine({"--baud=115200"});
    fs::copy_file(ZAV3CTL_PROGRAM, program / "zav3ctl");
    fs::copy_file(fs::path(BRIDGE32_DIR) / "gbp-bridge32.exe", program / "gbp-bridge32.exe");
    const std::vector<std::string> environment{"WINEPREFIX=" SERIAL_WINE_PREFIX,
                                               "HOME=" + temp.path().string(),
                                               "XDG_CONFIG_HOME=" + temp.file("config")};
    const std::string zav3ctl = (program / "zav3ctl").string();
    const fs::path backupFolder = temp.path() / "backup";
    StartedProgram backup({zav3ctl, "backup", backupFolder.string()}, temp.path(), environment);
    ASSERT_TRUE(backup.started());
    const std::string holder = std::to_string(backup.processId());
    const fs::path deviceLock =
        fs::path(deviceLockFolder()) / DeviceLock::lockName(linePhone->path());
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (readFileText(deviceLock) != DeviceLock::processText(backup.processId()) &&
           Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(readFileText(deviceLock), DeviceLock::processText(backup.processId()))
        << "the backup holds the port's device too";

    StartedProgram list({zav3ctl, "list"}, temp.path(), environment);
    const auto listStart = Clock::now();
    EXPECT_EQ(list.wait(), 1);
    EXPECT_LT(secondsSince(listStart), 5.0) << "refused at once";
    EXPECT_EQ(list.errors(), "zav3ctl: COM1 is in use by zav3ctl (process " + holder + ")\n");
    EXPECT_EQ(list.output(), "");

    ASSERT_EQ(backup.wait(), 0) << backup.errors();
    EXPECT_FALSE(fs::exists(deviceLock)) << "let go with the port";
    StartedProgram verify({zav3ctl, "verify", backupFolder.string()}, temp.path(), environment);
    EXPECT_EQ(verify.wait(), 0) << verify.errors();
    for (const auto& entry : fs::directory_iterator(memory)) {
        if (entry.path().extension() == ".bin") {
            EXPECT_EQ(readBytes(backupFolder / entry.path().filename()), readBytes(entry.path()))
                << entry.path().filename();
        }
    }

    // A program of another kind holding the device, as minicom would.
    DeviceLock::Attempt minicom = DeviceLock::take(deviceLockFolder(), linePhone->path());
    ASSERT_TRUE(minicom.lock) << minicom.failure;
    StartedProgram refused({zav3ctl, "list"}, temp.path(), environment);
    EXPECT_EQ(refused.wait(), 1);
    EXPECT_EQ(refused.errors(), "zav3ctl: COM1 is in use by " + processName(currentProcessId()) +
                                    " (process " + std::to_string(currentProcessId()) + ")\n");
}

// Wire time: the frame bytes both ways at 11 520 bytes/s, 115200 baud with 8N1.
TEST_F(SerialLineUnderWine, A64KiBReadAt115200BaudTakesAtMostATenthOverItsWireTime) {
    constexpr int Size = 65536;
    fs::create_directory(memory);
    const std::vector<std::uint8_t> section = numbered(Size, 7);
    writeBytes(memory / "18-21.bin", section);
    startLine({"--baud=115200"});
    bindLink();
    ASSERT_EQ(link->InitGBPMode(1), 0);

    const std::size_t request = line::HeaderSize + line::TransferFieldsSize + line::TrailerSize;
    const std::size_t answer = line::HeaderSize + 4 + Size + line::TrailerSize;
    const double wire = static_cast<double>(request + answer) / 11520.0;
    std::vector<std::uint8_t> buffer(Size);
    const auto start = Clock::now();
    ASSERT_EQ(link->ReadNVMFile(18, 21, buffer.data(), Size), Size);
    const double took = secondsSince(start);
    EXPECT_EQ(buffer, section);

    // A call without data: its frames take 2.6 ms on the line.
    constexpr int Calls = 20;
    const auto small = Clock::now();
    for (int i = 0; i < Calls; ++i)
        ASSERT_EQ(link->GetNVMFileSize(18, 21), Size);
    const double roundTrip = secondsSince(small) / Calls;
    link->EndGBPMode();

    std::printf("64 KiB read at 115200 baud: %zu frame bytes, wire time %.3f s, took %.3f s "
                "(%.3f x)\nGetNVMFileSize round trip at 115200 baud: %.2f ms\n",
                request + answer, wire, took, took / wire, roundTrip * 1000);
    RecordProperty("wire_seconds", std::to_string(wire));
    RecordProperty("read_seconds", std::to_string(took));
    EXPECT_LE(took, 1.10 * wire);
}

} // namespace
