#pragma once

#include "cli/cli_user.h"
#include "cli/command_line.h"
#include "cli/history/history_settings.h"
#include "link/phone_session.h"
#include "link/port_lock.h"
#include "sections/slot_map.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

// What a zav3ctl command works with: its command line, the choices of the manager's settings
// file, its streams, and the phone, bound on first use (so that a command checks its arguments
// and files before anything is started).
class CliContext {
public:
    using Binder = std::function<bool(PhoneLink& link)>;

    CliContext(const CommandLine& line, CliUser& user, std::ostream& out, std::istream& in,
               bool inputIsTerminal, Binder bind, LockFolders lockFolders = systemLockFolders())
        : line(line), user(user), out(out), in(in), inputIsTerminal(inputIsTerminal),
          bind_(std::move(bind)), ports_("zav3ctl", std::move(lockFolders)) {}

    const CommandLine& line;
    CliUser& user;
    std::ostream& out;
    std::istream& in;
    const bool inputIsTerminal;

    SlotRanges ranges;                      // the watched ranges
    std::optional<int> firmwareTargetIndex; // the settings' target item, when one is chosen
    std::string programDir;                 // zav3ctl's folder, where the link library is sought
    ProgramLog log;                         // the program's log; none under test
    HistorySettings history;                // whether and where changed sections are kept
    std::int64_t keptStep = 0;              // the history's step this command kept, when it did

    // The session with the bound link, the port held before its first call. Raises
    // PhoneUnavailable when no library can be bound or the port is another program's (after
    // saying where it looked, or which). Until the command's first write or erase, a stop that was
    // asked for keeps it from being made and raises StoppedBeforeChange.
    PhoneSession session();

    // The link the phone is reached through, as the history and a backup's manifest record it:
    // "LIBRARY on COMn" (the bound library's place, or "entry points in this process").
    std::string linkText() const;

    // Holds the port, locked where the place says, until the command is over. Raises
    // PhoneUnavailable when another program holds it (after saying which).
    void holdPort(int port, const PortPlace& place);

    // The link as the command left it, and whether the command tried to bind it (the log's end
    // line names what it went through).
    const PhoneLink& link() const { return link_; }
    bool linkUsed() const { return link_.isBound() || !link_.attempts().empty(); }

private:
    void beforeChange();

    Binder bind_;
    // Let go of only after the link: a bridge that is ending may still have the port open.
    PortHolds ports_;
    PhoneLink link_;
    bool bound_ = false;
    bool changed_ = false; // a write or an erase has been sent
};

// No link library could be bound; the places tried have been said.
struct PhoneUnavailable {};

// Standard output failed while a command still had lines to print (a full disk, or a reader
// that went away): the command ends there, its GBP mode period closed on the way out.
struct StandardOutputFailed {};
inline void requireOutput(const std::ostream& out) {
    if (!out)
        throw StandardOutputFailed{};
}

int runList(CliContext& c);
int runRead(CliContext& c);
int runWrite(CliContext& c);
int runErase(CliContext& c);
int runConvert(CliContext& c);
int runBackup(CliContext& c);
int runRestore(CliContext& c);
int runVerify(CliContext& c);
int runHistory(CliContext& c);
int runUndo(CliContext& c);
