#pragma once

#include "cli/command_line.h"
#include "platform/ini_file.h"

#include <string>
#include <vector>

// The manager takes a settings value it cannot use (not a number, a slot range the phone does
// not have) as if it were not there; zav3ctl does the same, but says so, since a script that
// reads the wrong slots or asks the wrong port should not be left to guess why.

// Which of the settings' values a command line uses: those its options do not replace.
struct SettingsUse {
    bool port = false;
    bool bigRange = false;
    bool smallRange = false;
    bool firmwareTarget = false;
};
SettingsUse settingsUseOf(const CommandLine& line);

// One line for each value used that is replaced, naming the file and the key ("zav3ctl:
// /home/x/zav3manager.INI: COM-Port=x is not a number; COM1 is used").
std::vector<std::string> settingsWarnings(const IniFile& settings, const SettingsUse& use);
