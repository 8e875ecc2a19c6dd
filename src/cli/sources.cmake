# zav3ctl, the command line: Qt-free, over zav_core. main.cpp alone makes the program; the rest
# is a library the tests drive in-process.
set(ZAV_CLI_SOURCES
  src/cli/backup_commands.cpp
  src/cli/backup_manifest.cpp
  src/cli/cli_user.cpp
  src/cli/command_line.cpp
  src/cli/json_text.cpp
  src/cli/number_text.cpp
  src/cli/section_commands.cpp
  src/cli/section_listing.cpp
  src/cli/terminal.cpp
  src/cli/zav3ctl_run.cpp
)
