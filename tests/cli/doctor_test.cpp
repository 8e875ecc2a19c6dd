// zav3ctl doctor: each problem on the way to the phone named by its step with its fix, and the
// whole chain fine. The Wine side is tried against a prefix, loaders and a serial device made
// here, with a stand-in bridge behind a stand-in wine; the real chain (the emulated phone as a
// 32-bit gbp.dll, its bridge under Wine, COM1 mapped to a pseudo-terminal) and libgbp.so end it.

#include "cli/cli_context.h"
#include "cli/doctor/bounded_run.h"
#include "cli/doctor/com_port_mapping.h"
#include "cli/doctor/doctor_checks.h"
#include "cli/doctor/doctor_command.h"
#include "cli/doctor/root_command.h"
#include "cli/doctor/wine_setup.h"
#include "cli/zav3ctl_run.h"
#include "link/wine_server.h"
#include "ordinary_user.h"
#include "platform/lock_places.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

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
        restarts = 0;
        // As Wine does when the prefix's wineserver starts: every COM link made anew from the
        // registry.
        setup.restartPrefix = [this](const std::string& where, int port, const ProgramLog&) {
            ++restarts;
            const fs::path link = dosDevicePath(where, port);
            fs::remove(link);
            if (const auto device = registryComPort(where, port))
                fs::create_symlink(*device, link);
            return std::string();
        };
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
        CliUser user(err, ProgressLine::Off, commandLine.port.value_or(1));
        // A port of no emulated phone is locked in a shared folder of the test's own.
        CliContext context(commandLine, user, out, in, false, {},
                           {temp.file("locks"), deviceLockFolder()});
        context.programDir = program.string();
        context.log = {log.string(), "zav3ctl"};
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
    const fs::path log = temp.path() / "state" / "zav3manager.log";
    PseudoTerminal line;
    DoctorSetup setup;
    int restarts = 0;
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
            "ok    wineserver: none runs for the prefix; the bridge starts one that takes no "
            "terminal\n"
            "ok    COM1 -> " +
            line.path() +
            " (in the registry, so it lasts), which this user may read and write\n"
            "ok    gbp-bridge32.exe started and greeted: gbp.dll has InitGBPMode, "
            "EndGBPMode, ReadNVMFile, WriteNVMFile, ClearNVMFile, GetNVMFileSize\n"
            "ok    InitGBPMode(1) answered 0 and EndGBPMode 0: the phone answers on COM1\n"
            "all is well: the phone answers on COM1\n");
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
        bool administratorOnly = false; // making it needs the administrator
    };
    const auto mapCom1To = [&](const std::string& device) {
        fs::remove_all(prefix);
        writePrefix(prefix, {{1, device}});
    };
    const Case cases[] = {
        {"no Wine", [&] { fs::remove(fakePath / "wine"); }, "Wine: no wine on the PATH",
         "su - -c 'apt-get install wine'", true},
        {"no wine32 for a 32-bit DLL", [&] { fs::remove(loaders / "wine"); },
         "32-bit Wine loader: no " + (loaders / "wine").string() + ": wine32 is not installed",
         "su - -c 'dpkg --add-architecture i386 && apt-get update && apt-get install "
         "wine32:i386'",
         true},
        {"no wine64 for a 64-bit DLL",
         [&] {
             writeFileText(program / "gbp.dll", dllHeader(0x8664));
             fs::rename(program / "gbp-bridge32.exe", program / "gbp-bridge64.exe");
             fs::remove(loaders / "wine64");
         },
         "64-bit Wine loader: no " + (loaders / "wine64").string(),
         "su - -c 'apt-get install wine64'", true},
        {"no prefix", [&] { fs::remove_all(prefix); },
         "Wine prefix: " + prefix.string() +
             " (WINEPREFIX) does not exist yet; Wine would make it on the bridge's first start, "
             "which takes 10 to 15 seconds",
         "zav3ctl doctor --map COM1=/dev/ttyUSB0", true},
        {"no COM mapping",
         [&] {
             fs::remove_all(prefix);
             writePrefix(prefix, {{2, line.path()}});
         },
         "COM1: not mapped in the prefix (no " + (prefix / "dosdevices" / "com1").string() + ")",
         "zav3ctl doctor --map COM1=/dev/ttyUSB0", false},
        {"a mapping to a missing device", [&] { mapCom1To("/dev/ttyUSB93"); },
         "COM1 -> /dev/ttyUSB93, which does not exist", "plug in the cable, or map COM1", false},
        {"a prefix of another user",
         [&] { ASSERT_EQ(::chown(prefix.c_str(), 65534, 65534), 0); },
         "(WINEPREFIX) belongs to another user, and Wine refuses to use it",
         "su - -c 'chown -R " + userName() + ": " + prefix.string() + "'",
         true,
         {},
         true},
        {"a link made by hand with no registry value",
         [&] {
             fs::remove_all(prefix);
             writePrefix(prefix, {});
             fs::create_symlink(line.path(), prefix / "dosdevices" / "com1");
         },
         "COM1 -> " + line.path() +
             " by the prefix's link alone, which does not last: no registry value maps COM1",
         "make it last: zav3ctl doctor --map COM1=" + line.path() + " (or the cable's device",
         false},
        {"a file where the device should be",
         [&] {
             writeFileText(temp.path() / "bridge.log", "");
             mapCom1To(temp.file("bridge.log"));
         },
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
        if (c.administratorOnly && !runningAsAdministrator())
            continue;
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
        // One fix for one problem: a port that is wrong is not followed by InitGBPMode's fix.
        if (contains(c.failure, "COM1")) {
            EXPECT_TRUE(contains(outcome.out, "--    InitGBPMode: not tried until COM1 above is "
                                              "fixed\n"))
                << outcome.out;
        }
        const std::string closing =
            c.restLeftOut ? "1 problem remains, and the steps after it are still to be checked: "
                            "fix it and run zav3ctl doctor again\n"
                          : "1 problem remains: fix it and run zav3ctl doctor again\n";
        EXPECT_TRUE(
            outcome.out.size() >= closing.size() &&
            outcome.out.compare(outcome.out.size() - closing.size(), closing.size(), closing) == 0)
            << outcome.out;
    }
}

// What Wine will use is the registry's device: a link left from before a mapping made by hand
// (wine reg add, then wineserver -k, as the README says) is made anew by starting the prefix's
// wineserver, and never taken for the mapping.
TEST_F(Doctor, ThePortIsJudgedByTheRegistryAndAStaleLinkIsMadeAnew) {
    const fs::path com1 = prefix / "dosdevices" / "com1";
    fs::remove(com1);
    fs::create_symlink("/dev/ttyUSB0", com1);
    const Outcome remade = doctor();
    EXPECT_EQ(remade.status, 0) << remade.out;
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(contains(remade.out, "ok    COM1 -> " + line.path() +
                                         " (in the registry, so it lasts), which this user may "
                                         "read and write; the prefix's wineserver was started "
                                         "again to make the link anew"))
        << remade.out;
    EXPECT_FALSE(contains(remade.out, "--map")) << remade.out;

    // A link that agrees needs no restart. One with no registry value behind it, made by hand
    // or guessed by Wine, does not last: it is named as such, and the fix makes it last.
    EXPECT_EQ(doctor().status, 0);
    EXPECT_EQ(restarts, 1);
    fs::create_symlink(line.path(), prefix / "dosdevices" / "com3");
    const Outcome own = doctor({"--port", "3"});
    EXPECT_EQ(own.status, 1);
    EXPECT_EQ(failures(own.out),
              std::vector<std::string>{
                  "COM3 -> " + line.path() +
                  " by the prefix's link alone, which does not last: no registry value maps "
                  "COM3, and Wine makes the prefix's links anew at each start, from the registry "
                  "and its own guess among the serial ports present | fix: make it last: zav3ctl "
                  "doctor --map COM3=" +
                  line.path() +
                  " (or the cable's device, if that is another: ls /dev/ttyUSB* /dev/ttyACM*)"})
        << own.out;
    EXPECT_EQ(restarts, 1);

    struct Case {
        const char* what;
        std::function<std::string()> restart; // null: none can be done
        std::string why;
    };
    const Case cases[] = {
        {"a wineserver that serves another program",
         [] {
             return std::string("its wineserver (process 4242) still serves other Wine "
                                "programs, and keeps the links it made when it started");
         },
         "it could not be started again: its wineserver (process 4242) still serves"},
        {"a start that leaves the link as it was", [] { return std::string(); },
         "starting it again did not"},
        {"no way to start it", nullptr, "it could not be started again: there is no way"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(com1);
        fs::create_symlink("/dev/ttyUSB0", com1);
        setup.restartPrefix = nullptr;
        if (c.restart)
            setup.restartPrefix = [&](const std::string&, int, const ProgramLog&) {
                return c.restart();
            };
        const Outcome stale = doctor();
        EXPECT_EQ(stale.status, 1);
        const auto failed = failures(stale.out);
        ASSERT_EQ(failed.size(), 1u) << stale.out;
        EXPECT_EQ(failed[0].rfind("COM1: the registry maps it to " + line.path() +
                                      ", but the prefix's link leads to /dev/ttyUSB0; Wine makes "
                                      "the link anew when the prefix's wineserver starts, and " +
                                      c.why,
                                  0),
                  0u)
            << failed[0];
        EXPECT_TRUE(contains(stale.out, "fix: end the prefix's Wine programs (zav3manager among "
                                        "them), or all at once with env WINEPREFIX=" +
                                            prefix.string() +
                                            " wineserver -k, then run zav3ctl "
                                            "doctor again"))
            << stale.out;
        EXPECT_FALSE(contains(stale.out, "--map")) << stale.out;
    }
}

// Only a group that may read and write the device is worth joining, never root's; the fixes
// name the user from the password database and run as they stand: through sudo where it is
// installed, else su.
TEST_F(Doctor, ADeviceThisUserMayNotOpenGetsAFixThatRunsAsWritten) {
    if (!runningAsAdministrator())
        GTEST_SKIP() << "making a device another user may not open needs the administrator";
    const group* found = ::getgrnam("dialout");
    ASSERT_NE(found, nullptr);
    const gid_t dialout = found->gr_gid;
    found = ::getgrnam("tty");
    ASSERT_NE(found, nullptr);
    const gid_t tty = found->gr_gid;
    fs::permissions(temp.path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    const std::string device = line.path();
    const std::string where = prefix.string();
    const std::string relogin = ", then log out and in again (a session keeps the groups it "
                                "began with)";
    const std::string noGroup = ", which this user may not open for reading and writing, and no "
                                "group but root's may (owner root, group ";
    // The step that can fail comes first, before the device is changed.
    const std::string dialoutFix =
        "adduser nobody dialout && chgrp dialout " + device + " && chmod g+rw " + device;
    struct Case {
        const char* what;
        gid_t group;
        mode_t mode;
        bool sudo; // sudo is installed
        std::string text;
        std::string fix;
    };
    const Case cases[] = {
        {"the dialout group, no sudo", dialout, 0660, false,
         ", which this user may not open for reading and writing (it belongs to the group "
         "dialout)",
         "su - -c 'adduser nobody dialout'" + relogin},
        {"the dialout group, with sudo", dialout, 0660, true,
         ", which this user may not open for reading and writing (it belongs to the group "
         "dialout)",
         "sudo adduser nobody dialout" + relogin},
        {"root's alone", 0, 0600, false, noGroup + "root, mode 0600)",
         "let the group dialout use it and join that group: su - -c '" + dialoutFix + "'" +
             relogin},
        {"root's group may use it", 0, 0660, true, noGroup + "root, mode 0660)",
         "let the group dialout use it and join that group: sudo adduser nobody dialout && sudo "
         "chgrp dialout " +
             device + " && sudo chmod g+rw " + device + relogin},
        {"a group that may only write", tty, 0620, false, noGroup + "tty, mode 0620)",
         "let the group dialout use it and join that group: su - -c '" + dialoutFix + "'" +
             relogin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chown(device.c_str(), 0, c.group), 0);
        ASSERT_EQ(::chmod(device.c_str(), c.mode), 0);
        fs::remove(fakePath / "sudo");
        if (c.sudo)
            makeRunnable(fakePath / "sudo", "#!/bin/sh\nexec \"$@\"\n");
        EXPECT_EQ(portLine(where, 1, {}).verdict, Verdict::Fine);
        const std::string text = "COM1 -> " + device + c.text;
        const std::string fix = c.fix;
        EXPECT_TRUE(runAsOrdinaryUser([&] {
            const DoctorLine found = portLine(where, 1, {});
            if (found.text != text || found.fix.rfind(fix, 0) != 0)
                std::fprintf(stderr, "text: %s\nfix:  %s\n", found.text.c_str(), found.fix.c_str());
            return found.verdict == Verdict::Wrong && found.text == text &&
                   found.fix.rfind(fix, 0) == 0 && found.fix.find(" root") == std::string::npos;
        }));
    }
}

// The system's group files as they were, put back when the test is over: a fix that a test runs
// for real joins a group.
class GroupFilesKept {
public:
    GroupFilesKept() {
        for (const char* file : {"/etc/group", "/etc/gshadow", "/etc/group-", "/etc/gshadow-"})
            if (fs::exists(file))
                kept_.emplace_back(file, readFileText(file));
    }
    ~GroupFilesKept() { restore(); }
    GroupFilesKept(const GroupFilesKept&) = delete;
    GroupFilesKept& operator=(const GroupFilesKept&) = delete;

    void restore() const {
        for (const auto& [file, text] : kept_)
            if (readFileText(file) != text)
                writeFileText(file, text);
    }

private:
    std::vector<std::pair<std::string, std::string>> kept_;
};

// A check run as "nobody" with the groups a new login of it would have.
bool runAsNewLoginOfNobody(const std::function<bool()>& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped =
            ::initgroups("nobody", 65534) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// What the port's step says to "nobody" in this session: its text, then its fix.
std::pair<std::string, std::string> portLineForNobody(const std::string& prefix) {
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0)
        return {};
    runAsOrdinaryUser([&] {
        const DoctorLine found = portLine(prefix, 1, {});
        const std::string said = found.text + "\n" + found.fix;
        return ::write(ends[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    });
    ::close(ends[1]);
    std::string said;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, static_cast<std::size_t>(got));
    ::close(ends[0]);
    const std::size_t split = said.find('\n');
    if (split == std::string::npos)
        return {said, ""};
    return {said.substr(0, split), said.substr(split + 1)};
}

bool nobodyIsInDialout() {
    const group* dialout = ::getgrnam("dialout");
    if (!dialout)
        return false;
    for (char** member = dialout->gr_mem; *member; ++member)
        if (std::string(*member) == "nobody")
            return true;
    return false;
}

// An owner's shell on a stock Debian: no /usr/sbin on the PATH.
const char* const OwnersPath = "PATH=/usr/local/bin:/usr/bin:/bin";

// The fixes for a device run as doctor prints them from an owner's shell (no sudo, no /usr/sbin
// on the PATH), and the next round knows what was done: a user who has joined the group is
// told to log in again, never to join again, and a new login may use the device.
TEST_F(Doctor, TheDeviceFixesRunAsPrintedAndTheNextRoundSaysToLogInAgain) {
    if (!runningAsAdministrator())
        GTEST_SKIP() << "a device another user may not open, and su without a password, need "
                        "the administrator";
    if (!fs::exists("/usr/sbin/adduser") || !fs::exists("/usr/bin/su") ||
        fs::exists("/usr/bin/sudo"))
        GTEST_SKIP() << "not a stock Debian: adduser and su, and no sudo";
    if (nobodyIsInDialout())
        GTEST_SKIP() << "nobody is in the group dialout already";
    const GroupFilesKept groupFiles;
    const group* dialout = ::getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    fs::permissions(temp.path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    const std::string device = line.path();
    const std::string relogin = "log out and in again (a session keeps the groups it began with)";
    struct Case {
        const char* what;
        gid_t group;
        mode_t mode;
    };
    for (const Case& c : {Case{"the dialout group may use it", dialout->gr_gid, 0660},
                          Case{"root's alone", 0, 0600}}) {
        SCOPED_TRACE(c.what);
        groupFiles.restore();
        ASSERT_EQ(::chown(device.c_str(), 0, c.group), 0);
        ASSERT_EQ(::chmod(device.c_str(), c.mode), 0);
        const auto [text, fix] = portLineForNobody(prefix.string());
        const std::size_t tail = fix.find(", then " + relogin);
        ASSERT_NE(tail, std::string::npos) << fix;
        std::string command = fix.substr(0, tail);
        command = command.substr(command.find("su - -c"));
        const RunOutcome ran = runBounded({"/bin/sh", "-c", command}, {OwnersPath}, 60s);
        EXPECT_TRUE(succeeded(ran)) << command << "\n" << ran.output;

        const auto [again, againFix] = portLineForNobody(prefix.string());
        EXPECT_EQ(again, "COM1 -> " + device +
                             ", which this user may not open for reading and writing (it belongs "
                             "to the group dialout); this user joined dialout after this session "
                             "began");
        EXPECT_EQ(againFix, relogin);
        const std::string where = prefix.string();
        EXPECT_TRUE(
            runAsNewLoginOfNobody([&] { return portLine(where, 1, {}).verdict == Verdict::Fine; }));
    }
}

// A wineserver of the prefix that leads a session of its own (started by hand, as
// `wineserver -p` does) would take the serial device as its terminal; a stopped one would keep
// every Wine program waiting. Either is named at once with its process, the walk stops before
// anything waits for it, and the fix, run as printed from an owner's shell, ends it.
TEST_F(Doctor, AWineserverThatWouldTakeTheDeviceOrIsStoppedIsNamedAndItsFixEndsIt) {
    if (::access("/usr/bin/wineserver", X_OK) != 0)
        GTEST_SKIP() << "Wine is not installed";
    const std::string inPrefix = "WINEPREFIX=" + prefix.string();
    struct Case {
        const char* what;
        bool stopped;
        std::string text;
        std::string fixStart;
    };
    const Case cases[] = {
        {"started by hand", false,
         " leads a session of its own (started by hand, or by Wine for another program): the "
         "serial device it opens would become its terminal",
         "env WINEPREFIX=" + prefix.string() + " wineserver -k"},
        {"stopped", true, " is stopped, and every Wine program of the prefix would wait for it",
         "kill -CONT "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build();
        ASSERT_TRUE(
            succeeded(runBounded({"/usr/bin/wineserver", "-p"}, {OwnersPath, inPrefix}, 30s)));
        std::optional<long> server;
        for (int wait = 0; wait < 100 && !server; ++wait) {
            std::this_thread::sleep_for(100ms);
            server = wineServerOf(prefix.string());
        }
        ASSERT_TRUE(server);
        // Ended however the test goes, while it is still the prefix's server.
        const struct Ended {
            std::string prefix;
            long process;
            ~Ended() {
                if (wineServerOf(prefix) == process)
                    ::kill(static_cast<pid_t>(process), SIGKILL);
            }
        } ended{prefix.string(), *server};
        if (c.stopped) {
            ASSERT_EQ(::kill(static_cast<pid_t>(*server), SIGSTOP), 0);
            for (int wait = 0; wait < 100 && !isStopped(*server); ++wait)
                std::this_thread::sleep_for(20ms);
        }

        const auto start = std::chrono::steady_clock::now();
        const Outcome named = doctor();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_EQ(named.status, 1);
        const auto failed = failures(named.out);
        ASSERT_EQ(failed.size(), 1u) << named.out;
        const std::string process = "wineserver (process " + std::to_string(*server) + ")";
        EXPECT_EQ(failed[0].rfind("wineserver: the prefix's " + process + c.text, 0), 0u)
            << failed[0];
        const std::size_t fix = failed[0].find(" | fix: ");
        ASSERT_NE(fix, std::string::npos);
        std::string command = failed[0].substr(fix + 8);
        EXPECT_EQ(command.rfind(c.fixStart, 0), 0u) << command;
        EXPECT_TRUE(contains(named.out, "the steps after this are left until the above is fixed"))
            << named.out;
        EXPECT_FALSE(contains(named.out, "COM1")) << "nothing after the wineserver was tried";
        if (c.stopped) {
            // Mapping the port runs Wine's tools, which would wait for the server as long as
            // they may run: it is refused at once with the same line.
            const auto mapStart = std::chrono::steady_clock::now();
            const Outcome map = doctor({"--map", "COM1=" + line.path()});
            EXPECT_LT(std::chrono::steady_clock::now() - mapStart, 5s);
            EXPECT_EQ(map.status, 1);
            EXPECT_TRUE(contains(map.out, "FAIL  wineserver: the prefix's " + process + c.text))
                << map.out;
        }

        command = command.substr(0, command.find(" (this ends"));
        const RunOutcome ran = runBounded({"/bin/sh", "-c", command}, {OwnersPath}, 30s);
        EXPECT_TRUE(succeeded(ran)) << command << "\n" << ran.output;
        for (int wait = 0; wait < 100 && server; ++wait) {
            std::this_thread::sleep_for(100ms);
            server = wineServerOf(prefix.string());
        }
        EXPECT_FALSE(server) << "the fix did not end it";
        const Outcome fine = doctor();
        EXPECT_EQ(fine.status, 0) << fine.out;
    }
}

// When the bridge does not start, Wine's own reason is in doctor's line and in the log, with
// everything else Wine said; none of it on a terminal.
TEST_F(Doctor, WinesReasonForAFailedBridgeStartIsInItsLineAndTheLog) {
    const std::string reason = "wine: '" + prefix.string() + "' is not owned by you";
    makeRunnable(fakePath / "wine", "#!/bin/sh\necho '0024:err:module:import_dll failed' >&2\n"
                                    "echo \"" +
                                        reason + "\" >&2\nexit 1\n");
    const Outcome refused = doctor();
    EXPECT_EQ(refused.status, 1);
    const auto failed = failures(refused.out);
    ASSERT_EQ(failed.size(), 1u) << refused.out;
    EXPECT_EQ(failed[0].rfind("gbp-bridge32.exe did not serve gbp.dll: the bridge ended before "
                              "it answered; Wine said: " +
                                  reason +
                                  " | fix: see what Wine says: " + (fakePath / "wine").string() +
                                  " " + (program / "gbp-bridge32.exe").string(),
                              0),
              0u)
        << failed[0];
    const std::string logged = readFileText(log);
    EXPECT_TRUE(contains(logged, " zav3ctl: gbp-bridge32.exe said:\n")) << logged;
    for (const std::string& said : {std::string("0024:err:module:import_dll failed"), reason})
        EXPECT_TRUE(contains(logged, "\n  " + said + "\n")) << said << "\n" << logged;
    EXPECT_TRUE(contains(logged, "zav3ctl: " + (program / "gbp.dll").string() +
                                     " could not be served: the bridge ended before it "
                                     "answered; Wine said: " +
                                     reason + "\n"))
        << logged;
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

// Without a gbp.dll the emulated phone is bound: doctor names it as the demo it is, never as the
// phone.
TEST_F(RealDoctor, TheEmulatedPhoneAsLibgbpSoIsNamedAsSuchAndAnswersOnCom1Only) {
    ScopedEnvironment phone{"GBP_PHONE_DIR", temp.file("phone-nvm").c_str()};
    const std::string library = (program / "libgbp.so").string();
    fs::copy_file(fs::path(GBP_LIBRARY_DIR) / "libgbp.so", library);
    const Outcome fine = run({});
    EXPECT_EQ(fine.status, 0) << fine.out;
    for (const std::string& said :
         {"ok    link library: " + library +
              " is bound: the emulated phone, the demo: what it holds is no phone's\n",
          std::string("--    Wine, its prefix and COM mapping: not needed"),
          "ok    InitGBPMode(1) answered 0 and EndGBPMode 0: the emulated phone (" + library +
              ") answers on COM1\n",
          "all is well: the emulated phone (" + library + ") answers on COM1\n"})
        EXPECT_TRUE(contains(fine.out, said)) << said << "\n" << fine.out;
    EXPECT_FALSE(contains(fine.out, "the phone answers")) << fine.out;
    const Outcome wrong = run({"--port", "2"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(failures(wrong.out),
              std::vector<std::string>{
                  "InitGBPMode(2) answered -4: \"Can't Init GPB Mode\" from the emulated phone (" +
                  library +
                  ") | fix: the emulated phone is the demo, which answers on COM1 alone: give "
                  "--port 1; to reach a phone instead, put the phone's gbp.dll beside zav3ctl, or "
                  "into ~/.local/share/zav3manager/ for an installed zav3manager"});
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
         {"ok    link library: " + (program / "gbp.dll").string() +
              " would be bound: the emulated phone, the demo",
          std::string(
              "ok    gbp.dll is a 32-bit Windows library: gbp-bridge32.exe serves it under Wine"),
          std::string("ok    wineserver: "),
          "ok    COM1 -> " + line.path() + " (in the registry, so it lasts)",
          std::string("ok    gbp-bridge32.exe started and greeted: gbp.dll has InitGBPMode, "
                      "EndGBPMode, ReadNVMFile, WriteNVMFile, ClearNVMFile, GetNVMFileSize"),
          std::string("ok    InitGBPMode(1) answered 0 and EndGBPMode 0")})
        EXPECT_TRUE(contains(fine.out, step)) << step << "\n" << fine.out;

    // The mapping made by hand as the README shows it: the prefix's link still leads to the
    // first device until Wine starts again, and the registry's device is the one Wine will use.
    PseudoTerminal other;
    ASSERT_FALSE(other.path().empty());
    ASSERT_EQ(std::system(("WINEDEBUG=-all wine reg add 'HKLM\\Software\\Wine\\Ports' /v COM1 /d " +
                           other.path() + " /f >/dev/null 2>&1 && wineserver -k; true")
                              .c_str()),
              0);
    ASSERT_EQ(dosDeviceTarget(DOCTOR_WINE_PREFIX, 1), line.path()) << "the link is stale";
    const Outcome byHand = run({});
    EXPECT_EQ(byHand.status, 0) << byHand.out;
    EXPECT_TRUE(contains(byHand.out, "ok    COM1 -> " + other.path() +
                                         " (in the registry, so it lasts), which this user may "
                                         "read and write; the prefix's wineserver was started "
                                         "again to make the link anew"))
        << byHand.out;
    EXPECT_TRUE(contains(byHand.out, "ok    InitGBPMode(1) answered 0")) << byHand.out;
    EXPECT_FALSE(contains(byHand.out, "--map")) << byHand.out;
    EXPECT_EQ(dosDeviceTarget(DOCTOR_WINE_PREFIX, 1), other.path());
}

} // namespace
