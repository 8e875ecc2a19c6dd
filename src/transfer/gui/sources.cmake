list(APPEND ZAV_GUI_SOURCES
  src/transfer/gui/clear_action.cpp
  src/transfer/gui/convert_action.cpp
  src/transfer/gui/download_action.cpp
  src/transfer/gui/ok_bottom_dlg.cpp
  src/transfer/gui/picture_viewer.cpp
  src/transfer/gui/play_gif_action.cpp
  src/transfer/gui/summ_size.cpp
  src/transfer/gui/upload_action.cpp
)
