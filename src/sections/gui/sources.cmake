list(APPEND ZAV_GUI_SOURCES
  src/sections/gui/context_menu.cpp
  src/sections/gui/full_refresh.cpp
  src/sections/gui/grid_cell_text.cpp
  src/sections/gui/grid_draw_cell.cpp
  src/sections/gui/refresh_action.cpp
  src/sections/gui/watched_sections.cpp
)
