# The project cross-compiled for Windows with mingw-w64 (cmake/toolchains/): only the Qt-free
# pieces, that is the emulated phone as gbp.dll and the bridge that serves a gbp.dll to a
# manager that cannot load it itself. No Qt, no tests, no sample generator, nothing installed.

# The mingw runtime (libgcc, libstdc++, winpthread) linked in, so every piece runs under Wine or
# on a bare Windows with nothing beside it.
add_link_options(-static)

add_subdirectory(samples) # zav_sample_images: the emulated phone's demo content
add_subdirectory(gbp)
add_subdirectory(bridge)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_subdirectory(gbp/export_forms)
endif()

# A gbp.dll with only the three entry points every library has (on i686 as __cdecl, the other
# calling convention the bridge must cope with), in a folder of its own, for tests that bind it
# through the bridge. Without a dllexport in the source, every function of it is exported.
add_library(gbp_minimal_dll MODULE ${PROJECT_SOURCE_DIR}/tests/minimal_link/minimal_link.cpp)
set_target_properties(gbp_minimal_dll PROPERTIES
  OUTPUT_NAME gbp
  PREFIX ""
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/minimal_link)

# zav3ctl.exe (made with zav_core before this file is read): its runtime linked in as well.
target_link_options(zav3ctl PRIVATE -static)

# A check the Linux tests run under Wine: the binding starting the bridge itself, as a Windows
# program does for a gbp.dll of the other width.
add_executable(windows_bridge_check ${PROJECT_SOURCE_DIR}/tests/bridge/windows_bridge_check.cpp)
target_link_libraries(windows_bridge_check PRIVATE zav_core)
# And how the binding's Windows side starts a child: its own environment block, its pipes only.
add_executable(windows_child_check ${PROJECT_SOURCE_DIR}/tests/bridge/windows_child_check.cpp)
target_link_libraries(windows_child_check PRIVATE zav_core)
# And one that reads and writes INI files through Windows' own profile functions.
include(${PROJECT_SOURCE_DIR}/tests/oracles/windows_profile_check.cmake)

# The emulated phone's serial gbp.dll, which reaches its phone through a COM port.
include(${PROJECT_SOURCE_DIR}/cmake/serial_line.cmake)
