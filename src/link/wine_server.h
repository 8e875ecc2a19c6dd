#pragma once

#include <optional>
#include <string>
#include <vector>

// The wineserver of a Wine prefix, started so that no serial device becomes its controlling
// terminal.
//
// Wine starts a missing wineserver as a daemon that leads a session of its own and has no
// terminal. Every file a Windows program opens, the server opens, and the first terminal a
// session leader without one opens becomes its controlling terminal: the phone's serial
// device would. When the line's far end goes away the server then gets SIGHUP and writes
// megabytes of its state to whatever standard error it inherited. A server started here in the
// foreground (`wineserver -f`) stays in this program's session without leading it, so nothing
// it opens becomes its terminal. It is no child of this program (it is handed to init at once),
// runs in a process group of its own so that a Ctrl-C meant for this program does not end it,
// and ends by itself once the last Wine program of the prefix has, as Wine's own would.

// The wineserver of the Wine that `wine` belongs to: the one beside it, else the one on the
// PATH; empty when there is none.
std::string wineServerBeside(const std::string& wine);

// The running wineserver of the prefix, found among this user's processes by the prefix folder
// it holds open.
std::optional<long> wineServerOf(const std::string& prefix);

// Whether the process is stopped (by a signal, or by a debugger): it serves nobody until it is
// continued, and every Wine program of its prefix waits for it.
bool isStopped(long processId);

// Whether the process leads its session (and so could take a terminal it opens as its own).
bool leadsASession(long processId);

// What ensureWineServer found or did.
struct WineServerStart {
    long processId = 0;           // the prefix's server, 0 when there is none
    bool takesNoTerminal = false; // it leads no session, so no device becomes its terminal
    std::string note;             // what was done, for the log
};

// Makes sure the prefix has a wineserver that takes no terminal: one already running that
// leads no session is used as it is; with none, `wineserver -f` is started (the prefix folder
// made first, as Wine would, since the server needs it) with the environment's settings laid
// over this process's, nothing on its standard input and output and its standard error on
// `errorOutput`, and waited for until it holds the prefix's lock. A running server that leads
// a session (Wine's own daemon, started for another program) is used too: ending it would end
// that program; the note says so.
WineServerStart ensureWineServer(const std::string& wineserver, const std::string& prefix,
                                 const std::vector<std::string>& environment, int errorOutput);
