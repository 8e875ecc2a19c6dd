list(APPEND ZAV_GUI_SOURCES
  src/mod/gui/developer_tools.cpp
  src/mod/gui/pref_form.cpp
  src/mod/gui/preferences_actions.cpp
  src/mod/gui/prg3_library_upload.cpp
  src/mod/gui/ufif2_library_upload.cpp
)
