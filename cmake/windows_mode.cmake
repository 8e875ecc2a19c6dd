# The project cross-compiled for Windows with mingw-w64 (cmake/toolchains/): the Qt-free pieces,
# that is the emulated phone as gbp.dll and the bridge that serves a gbp.dll to a manager that
# cannot load it itself; and, given a Qt built for Windows (ZAV_WINDOWS_QT_DIR), the manager
# itself (cmake/windows_manager.cmake). No tests of Linux's, no sample generator, nothing
# installed.

# The mingw runtime (libgcc, libstdc++, winpthread) linked in, so every piece runs under Wine or
# on a bare Windows with nothing beside it.
add_link_options(-static)
# No time of linking in a program's header (the PE TimeDateStamp, which Windows does not need):
# the same commit links to the same bytes, as the release's zip and installer promise.
set(no_link_time -Wl,--no-insert-timestamp)
add_link_options(${no_link_time})

add_subdirectory(samples) # zav_sample_images: the emulated phone's demo content
add_subdirectory(gbp)
add_subdirectory(bridge)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_subdirectory(gbp/export_forms)
endif()

# zav3ctl.exe (made with zav_core before this file is read): its runtime linked in as well.
target_link_options(zav3ctl PRIVATE -static ${no_link_time})

# The programs the Linux tests run under Wine: a minimal gbp.dll and checks of the binding's
# Windows side.
add_subdirectory(tests/windows)

# The emulated phone's serial gbp.dll, which reaches its phone through a COM port.
include(${PROJECT_SOURCE_DIR}/cmake/serial_line.cmake)

# zav3manager.exe, when this build was given a Qt for Windows: static, from
# scripts/build-qt-windows.sh, whose host tools (moc) are the build machine's own Qt.
set(ZAV_WINDOWS_QT_DIR "" CACHE PATH "Qt built for this Windows target (scripts/build-qt-windows.sh)")
if(ZAV_WINDOWS_QT_DIR)
  include(${PROJECT_SOURCE_DIR}/cmake/windows_manager.cmake)
endif()
