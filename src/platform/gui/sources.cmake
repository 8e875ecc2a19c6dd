list(APPEND ZAV_PLATFORM_GUI_SOURCES
  src/platform/gui/draw_grid.cpp
  src/platform/gui/form_fonts.cpp
  src/platform/gui/gap_text.cpp
  src/platform/gui/mask_edit.cpp
  src/platform/gui/qt_dialog_service.cpp
  src/platform/gui/radio_group.cpp
  src/platform/gui/system_viewer.cpp
  src/platform/gui/typed_combo.cpp
)
