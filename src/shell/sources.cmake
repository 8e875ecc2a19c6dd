list(APPEND ZAV_CORE_SOURCES
  src/shell/settings_keys.cpp
  src/shell/command_line.cpp
  src/shell/window_placement.cpp
  src/shell/slot_range_settings.cpp
)
list(APPEND ZAV_GUI_SOURCES
  src/shell/main_form.cpp
  src/shell/manager_settings.cpp
  src/shell/about_box.cpp
  src/shell/experts_form.cpp
  src/shell/options.cpp
  src/shell/manager_windows.cpp
  src/shell/fatal_errors.cpp
  src/shell/manager_start.cpp
  src/shell/wine_start_notice.cpp
  src/shell/library_binding.cpp
  src/shell/window_frame.cpp
  src/shell/program_icon.cpp
  src/shell/first_shown_mark.cpp
  src/shell/first_frame.cpp
)
