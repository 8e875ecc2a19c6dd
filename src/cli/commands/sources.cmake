# zav3ctl: the section commands: list, read, write, erase, convert.
list(APPEND ZAV_CLI_SOURCES
  src/cli/commands/section_commands.cpp
  src/cli/commands/section_listing.cpp
  src/cli/commands/write_check.cpp
)
