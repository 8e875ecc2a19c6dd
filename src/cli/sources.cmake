# zav3ctl, the command line: Qt-free, over the steps. main.cpp alone makes the program; the rest
# is a library the tests drive in-process. This folder holds what every command shares (the
# command line, the context, streams, signals, texts); the commands live in the folders below,
# grouped by what they serve, each listing its own files.
set(ZAV_CLI_SOURCES
  src/cli/argument_values.cpp
  src/cli/cli_user.cpp
  src/cli/command_line.cpp
  src/cli/confirmation.cpp
  src/cli/input_files.cpp
  src/cli/interrupts.cpp
  src/cli/json_text.cpp
  src/cli/number_text.cpp
  src/cli/printable_text.cpp
  src/cli/settings_warnings.cpp
  src/cli/standard_streams.cpp
  src/cli/tab_fields.cpp
  src/cli/terminal.cpp
  src/cli/zav3ctl_run.cpp
)
foreach(group commands backup history doctor)
  include(${PROJECT_SOURCE_DIR}/src/cli/${group}/sources.cmake)
endforeach()
