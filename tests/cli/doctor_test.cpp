// zav3ctl doctor: each problem on the way to the phone named by its step with its fix, and the
// whole chain fine. The Wine side is tried against a prefix, loaders and a serial device made
// here, with a stand-in bridge behind a stand-in wine; the real chain (the emulated phone as a
// 32-bit gbp.dll, its bridge under Wine, COM1 mapped to a pseudo-terminal) and libgbp.so end it.

#include "cli/cli_context.h"
#include "cli/com_port_mapping.h"
#include "cli/doctor_checks.h"
#include "cli/doctor_command.h"
#include "cli/wine_setup.h"
#include "cli/zav3ctl_run.h"
#include "ordinary_user.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Outcome {
    int status = -1;
    std::string out;
};

// The lines of the output that report a wrong step, each with the fix below it.
std::vector<std::string> failures(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("FAIL  ", 0) == 0)
            lines.push_back(line.substr(6));
        else if (line.rfind("      fix: ", 0) == 0 && !lines.empty())
            lines.back() += " | fix: " + line.substr(11);
    }
    return lines;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The start of a Windows DLL for the processor, as far as the binding reads it.
std::string dllHeader(std::uint16_t machine) {
    std::string bytes(0x40 + 24, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = 0x40;
    bytes.replace(0x40, 4, std::string("PE\0\0", 4));
    bytes[0x44] = static_cast<char>(machine & 0xFF);
    bytes[0x45] = static_cast<char>(machine >> 8);
    bytes[0x57] = 0x20; // a DLL
    return bytes;
}

void makeRunnable(const fs::path& file, const std::string& text) {
    writeFileText(file, text);
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                              fs::perms::group_exec | fs::perms::others_exec);
}

// A pseudo-terminal's far end: a serial device that exists while this lives.
class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            path_ = ::ptsname(master_);
    }
    ~PseudoTerminal() {
        if (master_ >= 0)
            ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& path() const { return path_; }

private:
    int master_ = -1;
    std::string path_;
};

// A Wine prefix as Wine leaves it, with the COM ports mapped in its registry.
void writePrefix(const fs::path& prefix, const std::vector<std::pair<int, std::string>>& ports) {
    fs::create_directories(prefix / "dosdevices");
    std::string registry = "WINE REGISTRY Version 2\n\n[Software\\\\Wine\\\\Ports] 1797111588\n"
                           "#time=1dd8a814fb6aad2\n";
    for (const auto& [port, device] : ports) {
        registry += "\"COM" + std::to_string(port) + "\"=\"" + device + "\"\n";
        fs::create_symlink(device, dosDevicePath(prefix.string(), port));
    }
    writeFileText(prefix / "system.reg", registry + "\n[Software\\\\Wine\\\\Other] 1\n");
}

class Doctor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(line.path().empty()) << "no pseudo-terminal";
        build();
    }

    // The program's folder with a 32-bit gbp.dll and its bridge, both loaders, a wine that
    // starts the stand-in bridge, and a prefix with COM1 and COM2 mapped to the pseudo-terminal.
    void build() {
        for (const fs::path& folder : {program, loaders, fakePath, prefix})
            fs::remove_all(folder);
        for (const fs::path& folder : {program, loaders, fakePath})
            fs::create_directories(folder);
        writeFileText(program / "gbp.dll", dllHeader(0x014C));
        writeFileText(program / "gbp-bridge32.exe", "");
        makeRunnable(loaders / "wine", "");
        makeRunnable(loaders / "wine64", "");
        bridgeAs("serve 63 " + temp.file("bridge.log"));
        writePrefix(prefix, {{1, line.path()}, {2, line.path()}});
        setup.libraryFolders = {program.string()};
        setup.wineLoaderFolder = loaders.string();
        setup.bridgeWait = 3s;
    }

    // The wine on the PATH starts the stand-in bridge with these arguments, whatever it is given.
    void bridgeAs(const std::string& arguments) {
        makeRunnable(fakePath / "wine",
                     "#!/bin/sh\nexec '" + std::string(FAKE_BRIDGE) + "' " + arguments + "\n");
    }

    Outcome doctor(std::vector<std::string> args = {}) {
        args.insert(args.begin(), {"zav3ctl", "doctor"});
        const CommandLine commandLine = parseCommandLine(args);
        std::ostringstream out;
        std::ostringstream err;
        std::istringstream in;
        CliUser user(err, false, commandLine.port.value_or(1));
        CliContext context(commandLine, user, out, in, false, {});
        context.programDir = program.string();
        Outcome outcome;
        outcome.status = runDoctorWith(context, setup);
        outcome.out = out.str();
        return outcome;
    }

    TempFolder temp;
    const fs::path program = temp.path() / "bin";
    const fs::path loaders = temp.path() / "loaders";
    const fs::path fakePath = temp.path() / "path";
    const fs::path prefix = temp.path() / "prefix";
    PseudoTerminal line;
    DoctorSetup setup;
    ScopedEnvironment path{"PATH", fakePath.c_str()};
    ScopedEnvironment winePrefix{"WINEPREFIX", prefix.c_str()};
};

TEST_F(Doctor, AWholeChainIsFineStepByStep) {
    const Outcome fine = doctor();
    EXPECT_EQ(fine.status, 0) << fine.out;
    EXPECT_EQ(
        fine.out,
        "ok    link library: " + (program / "gbp.dll").string() +
            " would be bound\n"
            "        " +
            (program / "gbp.dll").string() +
            ": found\n"
            "ok    gbp.dll is a 32-bit Windows library: gbp-bridge32.exe serves it under Wine\n"
            "ok    Wine: " +
            (fakePath / "wine").string() +
            "\n"
            "ok    32-bit Wine loader: " +
            (loaders / "wine").string() +
            " (wine32)\n"
            "ok    Wine prefix: " +
            prefix.string() +
            " (WINEPREFIX)\n"
            "ok    COM1 -> " +
            line.path() +
            " (in the registry, so it lasts), which this user may read and write\n"
            "ok    gbp-bridge32.exe started and greeted: gbp.dll has InitGBPMode, "
            "EndGBPMode, ReadNVMFile, WriteNVMFile, ClearNVMFile, GetNVMFileSize\n"
            "ok    InitGBPMode(1) answered 0 and EndGBPMode 0: the phone answers on COM1\n");
    EXPECT_EQ(readFileText(temp.path() / "bridge.log"), "InitGBPMode\nEndGBPMode\n");
}

TEST_F(Doctor, EachProblemIsNamedByItsStepWithItsFix) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string failure; // the one step that fails
        std::string fix;
        bool restLeftOut; // the steps after it wait until it is fixed
        std::vector<std::string> args = {};
    };
    const auto mapCom1To = [&](const std::string& device) {
        fs::remove_all(prefix);
        writePrefix(prefix, {{1, device}});
    };
    const Case cases[] = {
        {"no Wine", [&] { fs::remove(fakePath / "wine"); }, "Wine: no wine on the PATH",
         "as root: apt-get install wine", true},
        {"no wine32 for a 32-bit DLL", [&] { fs::remove(loaders / "wine"); },
         "32-bit Wine loader: no " + (loaders / "wine").string() + ": wine32 is not installed",
         "as root: dpkg --add-architecture i386 && apt-get update && apt-get install wine32:i386",
         true},
        {"no wine64 for a 64-bit DLL",
         [&] {
             writeFileText(program / "gbp.dll", dllHeader(0x8664));
             fs::rename(program / "gbp-bridge32.exe", program / "gbp-bridge64.exe");
             fs::remove(loaders / "wine64");
         },
         "64-bit Wine loader: no " + (loaders / "wine64").string(),
         "as root: apt-get install wine64", true},
        {"no prefix", [&] { fs::remove_all(prefix); },
         "Wine prefix: " + prefix.string() + " (WINEPREFIX) does not exist yet",
         "zav3ctl doctor --map COM1=/dev/ttyUSB0", true},
        {"no COM mapping", [&] { fs::remove(prefix / "dosdevices" / "com1"); },
         "COM1: not mapped in the prefix (no " + (prefix / "dosdevices" / "com1").string() + ")",
         "zav3ctl doctor --map COM1=/dev/ttyUSB0", false},
        {"a mapping to a missing device", [&] { mapCom1To("/dev/ttyUSB93"); },
         "COM1 -> /dev/ttyUSB93, which does not exist", "plug in the cable, or map COM1", false},
        {"a link made by hand",
         [&] {
             fs::remove(prefix / "dosdevices" / "com1");
             fs::create_symlink("/dev/null", prefix / "dosdevices" / "com1");
         },
         "COM1 -> /dev/null, made by hand: the registry maps COM1 to " + line.path(),
         "zav3ctl doctor --map COM1=/dev/null", false},
        {"a file where the device should be", [&] { mapCom1To(temp.file("bridge.log")); },
         "COM1 -> " + temp.file("bridge.log") + ", which is no serial device",
         "--map COM1=", false},
        {"a bridge that sends no hello", [&] { bridgeAs("silent"); },
         "gbp-bridge32.exe did not serve gbp.dll: the bridge did not answer in time",
         "see what Wine says: " + (fakePath / "wine").string() + " " +
             (program / "gbp-bridge32.exe").string(),
         true},
        {"no bridge beside the program", [&] { fs::remove(program / "gbp-bridge32.exe"); },
         "gbp-bridge32.exe did not serve gbp.dll: no gbp-bridge32.exe beside the program",
         "reinstall zav3manager, which brings gbp-bridge32.exe", true},
        {"InitGBPMode failing",
         [] {},
         "InitGBPMode(2) answered -4: \"Can't Init GPB Mode\"",
         "and that COM2 leads to the cable's device",
         false,
         {"--port", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        c.make();
        const Outcome outcome = doctor(c.args);
        EXPECT_EQ(outcome.status, 1);
        const auto failed = failures(outcome.out);
        ASSERT_EQ(failed.size(), 1u) << outcome.out;
        EXPECT_TRUE(contains(failed[0], c.failure)) << failed[0];
        EXPECT_TRUE(contains(failed[0], "| fix: ") && contains(failed[0], c.fix)) << failed[0];
        EXPECT_EQ(contains(outcome.out, "the steps after this are left until the above is fixed"),
                  c.restLeftOut)
            << outcome.out;
    }
}

TEST_F(Doctor, ADeviceThisUserMayNotOpenSendsItToTheDialoutGroup) {
    if (!runningAsAdministrator())
        GTEST_SKIP() << "making a device another user may not open needs the administrator";
    const group* dialout = ::getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    ASSERT_EQ(::chown(line.path().c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(::chmod(line.path().c_str(), 0660), 0);
    fs::permissions(temp.path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    EXPECT_EQ(portLine(prefix.string(), 1).verdict, Verdict::Fine);
    const std::string device = line.path();
    const std::string where = prefix.string();
    EXPECT_TRUE(runAsOrdinaryUser([&] {
        const DoctorLine found = portLine(where, 1);
        return found.verdict == Verdict::Wrong &&
               found.text == "COM1 -> " + device +
                                 ", which this user may not open for reading and writing (it "
                                 "belongs to the group dialout)" &&
               found.fix == "sudo adduser \"$USER\" dialout, then log out and in again";
    }));
}

TEST(DoctorMap, AMappingIsCheckedBeforeAnythingRuns) {
    for (const char* mapping : {"COM0=/dev/ttyUSB0", "COM257=/dev/ttyUSB0", "LPT1=/dev/lp0", "COM1",
                                "COM1=ttyUSB0", "COM1=", "COMx=/dev/ttyUSB0"}) {
        SCOPED_TRACE(mapping);
        std::ostringstream out;
        std::ostringstream err;
        std::istringstream in;
        TempFolder temp;
        ScopedEnvironment path{"PATH", temp.path().c_str()}; // nothing could run
        const int status = runZav3ctl({"zav3ctl", "doctor", "--map", mapping},
                                      {temp.file("zav3ctl"), out, err, in, false, false, {}});
        EXPECT_EQ(status, 2) << err.str();
        EXPECT_TRUE(contains(err.str(), "--map")) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    EXPECT_EQ(parseComPortMapping("com256=/dev/ttyACM0").port, 256);
    EXPECT_EQ(parseComPortMapping("COM3=/dev/serial/by-id/usb-x").device,
              "/dev/serial/by-id/usb-x");
}

TEST(DoctorRegistry, ThePortIsReadFromItsOwnKeyOnly) {
    TempFolder temp;
    writeFileText(temp.path() / "system.reg",
                  "WINE REGISTRY Version 2\n\n[Software\\\\Wine\\\\Other] 1\n\"COM1\"=\"/dev/a\"\n"
                  "\n[Software\\\\Wine\\\\Ports] 2\n#time=1\n\"com2\"=\"/dev/b\\\\c\"\r\n"
                  "\"COM1\"=\"/dev/ttyUSB0\"\n\"COM3\"=\"unterminated\n" +
                      std::string(100000, 'x') + "\n\"COM4\"=\"/dev/d\"\n");
    EXPECT_EQ(registryComPort(temp.path().string(), 1), "/dev/ttyUSB0");
    EXPECT_EQ(registryComPort(temp.path().string(), 2), "/dev/b\\c");
    EXPECT_EQ(registryComPort(temp.path().string(), 3), std::nullopt);
    EXPECT_EQ(registryComPort(temp.path().string(), 4), "/dev/d");
    EXPECT_EQ(registryComPort((temp.path() / "none").string(), 1), std::nullopt);
}

// The real chain: the emulated phone's libgbp.so in this process, and the emulated phone as a
// 32-bit gbp.dll through gbp-bridge32.exe under Wine, with COM1 mapped by --map.
class RealDoctor : public ::testing::Test {
protected:
    Outcome run(const std::vector<std::string>& args) {
        std::vector<std::string> all{"zav3ctl", "doctor"};
        all.insert(all.end(), args.begin(), args.end());
        std::ostringstream out;
        std::ostringstream err;
        std::istringstream in;
        Outcome outcome;
        outcome.status =
            runZav3ctl(all, {(program / "zav3ctl").string(), out, err, in, false, false, {}});
        outcome.out = out.str() + err.str();
        return outcome;
    }

    TempFolder temp;
    const fs::path program = temp.path();
};

TEST_F(RealDoctor, TheEmulatedPhoneAsLibgbpSoAnswersOnCom1Only) {
    ScopedEnvironment phone{"GBP_PHONE_DIR", temp.file("phone-nvm").c_str()};
    fs::copy_file(fs::path(GBP_LIBRARY_DIR) / "libgbp.so", program / "libgbp.so");
    const Outcome fine = run({});
    EXPECT_EQ(fine.status, 0) << fine.out;
    EXPECT_TRUE(contains(fine.out, "--    Wine, its prefix and COM mapping: not needed"))
        << fine.out;
    EXPECT_TRUE(contains(fine.out, "ok    InitGBPMode(1) answered 0 and EndGBPMode 0")) << fine.out;
    const Outcome wrong = run({"--port", "2"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(failures(wrong.out),
              std::vector<std::string>{"InitGBPMode(2) answered -4: \"Can't Init GPB Mode\" | "
                                       "fix: check that the phone is on and its cable plugged "
                                       "in, or try another port with --port N"});
}

TEST_F(RealDoctor, TheEmulatedPhoneAsA32BitDllThroughWineWithCom1Mapped) {
    const std::string dll = WINDOWS_GBP_DLL_32;
    if (dll.empty())
        GTEST_SKIP() << "no Windows pieces: the mingw-w64 cross compilers are not installed";
    if (access((std::string(WineLoaderFolder) + "/wine").c_str(), X_OK) != 0)
        GTEST_SKIP() << "wine32 is not installed, so a 32-bit gbp.dll cannot run here";
    // A prefix of its own: mapping a port restarts the prefix's wineserver, which would end
    // whatever other tests run in theirs.
    ScopedEnvironment winePrefix{"WINEPREFIX", DOCTOR_WINE_PREFIX};
    ScopedEnvironment phone{"GBP_PHONE_DIR", nullptr};
    fs::copy_file(dll, program / "gbp.dll");
    fs::copy_file(fs::path(BRIDGE_DIR) / "gbp-bridge32.exe", program / "gbp-bridge32.exe");
    PseudoTerminal line;
    ASSERT_FALSE(line.path().empty());

    const Outcome mapped = run({"--map", "COM1=" + line.path()});
    EXPECT_EQ(mapped.status, 0) << mapped.out;
    EXPECT_TRUE(contains(mapped.out, "ok    " + dosDevicePath(DOCTOR_WINE_PREFIX, 1) + " -> " +
                                         line.path() + ", made by Wine from the registry"))
        << mapped.out;

    const Outcome fine = run({});
    EXPECT_EQ(fine.status, 0) << fine.out;
    for (const std::string& step :
         {std::string(
              "ok    gbp.dll is a 32-bit Windows library: gbp-bridge32.exe serves it under Wine"),
          "ok    COM1 -> " + line.path() + " (in the registry, so it lasts)",
          std::string("ok    gbp-bridge32.exe started and greeted: gbp.dll has InitGBPMode, "
                      "EndGBPMode, ReadNVMFile, WriteNVMFile, ClearNVMFile, GetNVMFileSize"),
          std::string("ok    InitGBPMode(1) answered 0 and EndGBPMode 0")})
        EXPECT_TRUE(contains(fine.out, step)) << step << "\n" << fine.out;
}

} // namespace
