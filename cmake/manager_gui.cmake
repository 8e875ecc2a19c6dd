# The Qt side, the same on Linux and on Windows (the caller has found Qt6 Widgets): the
# platform's Qt pieces as zav_platform_gui, and the windows, every other gui/ folder's files, as
# zav_gui (the layers of cmake/layers.cmake, continued).
set(CMAKE_AUTOMOC ON)

set(ZAV_PLATFORM_GUI_SOURCES)
include(${PROJECT_SOURCE_DIR}/src/platform/gui/sources.cmake)
add_library(zav_platform_gui STATIC ${ZAV_PLATFORM_GUI_SOURCES})
zav_layer_headers(zav_platform_gui platform/gui)
target_link_libraries(zav_platform_gui PUBLIC zav_platform Qt6::Widgets)

set(ZAV_GUI_FOLDERS)
set(ZAV_GUI_SOURCES)
foreach(folder ${ZAV_STEP_FOLDERS})
  if(EXISTS ${PROJECT_SOURCE_DIR}/src/${folder}/gui/sources.cmake)
    include(${PROJECT_SOURCE_DIR}/src/${folder}/gui/sources.cmake)
    list(APPEND ZAV_GUI_FOLDERS ${folder}/gui)
  endif()
endforeach()
add_library(zav_gui STATIC ${ZAV_GUI_SOURCES})
zav_layer_headers(zav_gui ${ZAV_GUI_FOLDERS})
target_link_libraries(zav_gui PUBLIC zav_steps zav_platform_gui)
