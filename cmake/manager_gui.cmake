# The windows: every gui/ folder's files (each lists them in its sources.cmake) over Qt Widgets,
# as the library zav_gui, the same on Linux and on Windows. The caller has found Qt6 Widgets.
set(CMAKE_AUTOMOC ON)

set(ZAV_GUI_SOURCES)
foreach(dir ${ZAV_STEP_FOLDERS})
  if(EXISTS ${PROJECT_SOURCE_DIR}/src/${dir}/gui/sources.cmake)
    include(${PROJECT_SOURCE_DIR}/src/${dir}/gui/sources.cmake)
  endif()
endforeach()
add_library(zav_gui STATIC ${ZAV_GUI_SOURCES})
target_link_libraries(zav_gui PUBLIC zav_core Qt6::Widgets)
