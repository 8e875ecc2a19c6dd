# zav3ctl: what the changing commands overwrote, kept, listed and put back.
list(APPEND ZAV_CLI_SOURCES
  src/cli/history/history_bounds.cpp
  src/cli/history/history_commands.cpp
  src/cli/history/history_journal.cpp
  src/cli/history/history_keeping.cpp
  src/cli/history/history_listing.cpp
  src/cli/history/history_settings.cpp
  src/cli/history/history_steps.cpp
  src/cli/history/history_store.cpp
  src/cli/history/undo_command.cpp
)
