#pragma once

#include "cli/doctor/doctor_line.h"
#include "link/pe_image.h"
#include "link/phone_link.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The steps of `zav3ctl doctor`, each a line with its verdict, in the order of the chain from
// zav3ctl to the phone.

// The first of the binding's places that holds a file, or empty when none does.
std::string firstLibraryFound(const std::vector<std::string>& places);

// A gbp.dll the binding reaches first: every place tried up to it.
DoctorLine windowsLibraryLine(const std::vector<std::string>& places, const std::string& dll);

// Any other library, after the link has tried to bind it: every place tried and why.
DoctorLine boundLibraryLine(const PhoneLink& link);

// The DLL's width from its PE header; the machine comes back when it is one a bridge serves.
DoctorLine widthLine(const std::string& dll, std::optional<DllMachine>& machine);

// The Wine on the PATH that the binding starts the bridge of the library's width with.
DoctorLine wineLine(DllMachine machine);

// The loader that runs the bridge of the library's width.
DoctorLine loaderLine(const std::string& loaderFolder, DllMachine machine);

// The prefix the bridge runs in, and whether it is there and this user's; the fix maps the port.
DoctorLine prefixLine(const std::string& prefix, int port);

// The prefix's wineserver, when one runs: it must not be stopped (every Wine program of the prefix
// would wait for it) nor lead a session of its own (the serial device it opens would become its
// terminal). Each is named with its process and the fix, which ends it.
DoctorLine wineServerLine(const std::string& prefix);

// The device Wine will open as the prefix's COMn (the registry's, else the link Wine made of
// its own), and whether this user may open it. When the link and the registry disagree the
// prefix's wineserver is started again (restartServer: empty when it was, else why not) so
// that Wine makes the link anew; a link still at odds with the registry is reported, never
// taken for the mapping.
DoctorLine portLine(const std::string& prefix, int port,
                    const std::function<std::string()>& restartServer);

// The bridge started for the DLL (the link has tried to bind it) and what its hello said.
DoctorLine bridgeLine(PhoneLink& link, const std::string& dll, DllMachine machine,
                      const std::vector<std::string>& folders);

// What the library found in this process has.
DoctorLine inProcessLine(const PhoneLink& link);

// What the bound library reaches: "the emulated phone (PATH)" for our demo, else "the phone".
std::string phoneName(const PhoneLink& link);

// InitGBPMode on the port, then EndGBPMode; the fix names the COM mapping when the library is
// served under Wine.
DoctorLine initLine(PhoneLink& link, int port, bool throughWine);
