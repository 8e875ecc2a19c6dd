list(APPEND ZAV_GUI_SOURCES
  src/shell/gui/about_box.cpp
  src/shell/gui/experts_form.cpp
  src/shell/gui/fatal_errors.cpp
  src/shell/gui/first_frame.cpp
  src/shell/gui/form_handlers.cpp
  src/shell/gui/library_binding.cpp
  src/shell/gui/link_idle.cpp
  src/shell/gui/main_form.cpp
  src/shell/gui/main_window_view.cpp
  src/shell/gui/manager_settings.cpp
  src/shell/gui/manager_start.cpp
  src/shell/gui/manager_windows.cpp
  src/shell/gui/options.cpp
  src/shell/gui/program_icon.cpp
  src/shell/gui/window_frame.cpp
  src/shell/gui/wine_start_notice.cpp
)
