# zav3ctl: doctor and Wine: the chain to the phone walked step by step, and the fixes.
list(APPEND ZAV_CLI_SOURCES
  src/cli/doctor/bounded_run.cpp
  src/cli/doctor/device_access.cpp
  src/cli/doctor/doctor_checks.cpp
  src/cli/doctor/doctor_command.cpp
  src/cli/doctor/doctor_line.cpp
  src/cli/doctor/doctor_map.cpp
  src/cli/doctor/root_command.cpp
  src/cli/doctor/wine_setup.cpp
  src/cli/doctor/wine_tools.cpp
)
