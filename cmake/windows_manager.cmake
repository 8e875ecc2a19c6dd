# zav3manager.exe: the windows over a static Qt built for Windows (ZAV_WINDOWS_QT_DIR), linked
# with the mingw runtime into one program that needs nothing but Windows' own DLLs, with its
# icon and version in its resources. The Linux build that starts this one draws the icon
# (ZAV_ICON_PIXELS for the window, ZAV_WINDOWS_ICON for Explorer): drawing needs Qt's SVG
# module, which this Qt does not have.

# What Qt's own toolchain file would do: find Qt's packages under its folder alone, its host
# tools in the build machine's Qt.
list(PREPEND CMAKE_FIND_ROOT_PATH ${ZAV_WINDOWS_QT_DIR})
list(PREPEND CMAKE_PREFIX_PATH ${ZAV_WINDOWS_QT_DIR}/lib/cmake)
# QT_HOST_PATH and QT_HOST_PATH_CMAKE_DIR come from the Linux build: its own Qt.
find_package(Qt6 REQUIRED COMPONENTS Widgets)

foreach(file ZAV_ICON_PIXELS ZAV_WINDOWS_ICON)
  if(NOT ${file} OR NOT EXISTS ${${file}})
    message(FATAL_ERROR "${file} must name the icon the Linux build drew")
  endif()
endforeach()

include(${PROJECT_SOURCE_DIR}/cmake/manager_gui.cmake)
target_sources(zav_gui PRIVATE ${ZAV_ICON_PIXELS})

set(ZAV_WINDOWS_RESOURCE_NAME "ZAV3 Manager")
configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/zav3manager.rc.in
               ${CMAKE_BINARY_DIR}/generated/zav3manager.rc @ONLY)
add_executable(zav3manager WIN32 src/main.cpp ${CMAKE_BINARY_DIR}/generated/zav3manager.rc)
target_link_libraries(zav3manager PRIVATE zav_gui)
target_link_options(zav3manager PRIVATE -static)
# ShellExecuteW, for a picture opened in the system's viewer.
target_link_libraries(zav_gui PRIVATE shell32)
# windres does not say what a resource file reads.
set_source_files_properties(${CMAKE_BINARY_DIR}/generated/zav3manager.rc PROPERTIES OBJECT_DEPENDS
  "${ZAV_WINDOWS_ICON};${PROJECT_SOURCE_DIR}/cmake/windows/zav3manager.manifest")

# The start-up benchmark's yardstick (tests/bench): a bare Qt window of the main window's shape,
# built the same way, to time the manager's start under Wine against.
add_executable(bare_window WIN32 tests/bench/bare_window.cpp)
target_link_libraries(bare_window PRIVATE Qt6::Widgets)
target_link_options(bare_window PRIVATE -static)
# Kept out of bin/, which holds what the program has beside it.
set_target_properties(bare_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

# The windows' suite, for the Linux build to run under Wine.
if(ZAV_BUILD_TESTS)
  add_subdirectory(tests/windows_gui)
endif()
