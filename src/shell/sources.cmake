list(APPEND ZAV_STEP_SOURCES
  src/shell/settings_keys.cpp
  src/shell/manager_arguments.cpp
  src/shell/window_placement.cpp
  src/shell/slot_range_settings.cpp
)
