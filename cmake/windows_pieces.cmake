# The Windows pieces of a Linux build: the project's own Windows mode (cmake/windows_mode.cmake)
# cross-compiled by mingw-w64 for x86-64 and i686 in sub-builds, when both compilers are
# installed. The manager on Linux needs the bridges to use a phone's own gbp.dll through Wine;
# the tests need the emulated phone built as gbp.dll to try that with.
#
# For tests and install rules:
#   ZAV_WINDOWS_PIECES       ON when the pieces are built
#   windows_pieces           the target that builds them all
#   ZAV_WINDOWS_X86_64_DIR   the x86-64 sub-build; its bin/ holds gbp.dll and gbp-bridge64.exe
#   ZAV_WINDOWS_I686_DIR     the i686 sub-build; its bin/ holds gbp.dll and gbp-bridge32.exe
#   ZAV_WINDOWS_GBP_DLL      the emulated phone as a 64-bit gbp.dll (runs under wine64)
#   ZAV_WINDOWS_GBP_DLL32    the emulated phone as a 32-bit gbp.dll (__stdcall, plain names)
#   ZAV_WINDOWS_GBP_DLL32_MINGW, ZAV_WINDOWS_GBP_DLL32_MSVC, ZAV_WINDOWS_GBP_DLL32_CDECL
#                            the same in the other forms of a 32-bit DLL: __stdcall as Name@N,
#                            __stdcall as _Name@N, __cdecl under plain names
#   ZAV_WINDOWS_MINIMAL_DLL  a 64-bit gbp.dll with only the three required entry points
#   ZAV_BRIDGE64, ZAV_BRIDGE32  the bridges, copied beside the program into bin/
#   ZAV_WINE32               ON when Wine here can run 32-bit programs
#   ZAV_WINDOWS_MANAGER      ON when the i686 sub-build also builds the manager, zav3manager.exe
#                            (given ZAV_WINDOWS_QT_DIR, the Qt of scripts/build-qt-windows.sh)
#   ZAV_WINDOWS_MANAGER_EXE  that program, in ${ZAV_WINDOWS_I686_DIR}/bin beside zav3ctl.exe and
#                            the emulated phone's 32-bit gbp.dll
#
# No gbp.dll is ever put into bin/: the binding prefers a gbp.dll to libgbp.so in each folder,
# so one there would send the manager through Wine.

find_program(ZAV_MINGW_X86_64_CXX x86_64-w64-mingw32-g++-posix)
find_program(ZAV_MINGW_I686_CXX i686-w64-mingw32-g++-posix)
# The system's strip does not know Windows programs; the installed bridges are stripped by these.
find_program(ZAV_MINGW_X86_64_STRIP x86_64-w64-mingw32-strip)
find_program(ZAV_MINGW_I686_STRIP i686-w64-mingw32-strip)
# The tests read the 32-bit DLLs' export tables with this.
find_program(ZAV_MINGW_I686_OBJDUMP i686-w64-mingw32-objdump)
if(ZAV_MINGW_X86_64_CXX AND ZAV_MINGW_I686_CXX)
  set(windows_pieces_default ON)
else()
  set(windows_pieces_default OFF)
  message(STATUS "Windows pieces (gbp.dll, gbp-bridge64.exe, gbp-bridge32.exe) not built: "
                 "x86_64-w64-mingw32-g++-posix and i686-w64-mingw32-g++-posix are needed "
                 "(scripts/install-deps.sh installs them; then -DZAV_WINDOWS_PIECES=ON)")
endif()
option(ZAV_WINDOWS_PIECES "Cross-compile gbp.dll and the Wine bridges with mingw-w64"
       ${windows_pieces_default})

set(ZAV_WINDOWS_X86_64_DIR ${CMAKE_BINARY_DIR}/windows-x86_64)
set(ZAV_WINDOWS_I686_DIR ${CMAKE_BINARY_DIR}/windows-i686)
set(ZAV_WINDOWS_GBP_DLL ${ZAV_WINDOWS_X86_64_DIR}/bin/gbp.dll)
set(ZAV_WINDOWS_GBP_DLL32 ${ZAV_WINDOWS_I686_DIR}/bin/gbp.dll)
set(ZAV_WINDOWS_GBP_DLL32_MINGW ${ZAV_WINDOWS_I686_DIR}/export-forms/stdcall_mingw/gbp.dll)
set(ZAV_WINDOWS_GBP_DLL32_MSVC ${ZAV_WINDOWS_I686_DIR}/export-forms/stdcall_msvc/gbp.dll)
set(ZAV_WINDOWS_GBP_DLL32_CDECL ${ZAV_WINDOWS_I686_DIR}/export-forms/cdecl/gbp.dll)
set(ZAV_WINDOWS_MINIMAL_DLL ${ZAV_WINDOWS_X86_64_DIR}/minimal_link/gbp.dll)
set(ZAV_BRIDGE64 ${CMAKE_BINARY_DIR}/bin/gbp-bridge64.exe)
set(ZAV_BRIDGE32 ${CMAKE_BINARY_DIR}/bin/gbp-bridge32.exe)

# Whether Wine here runs 32-bit programs (gbp-bridge32.exe, zav3ctl.exe for i686): Debian's
# wine32:i386 puts its loader in /usr/lib/wine; another Wine keeps its 32-bit `wine` beside
# `wine64`. Without it the 32-bit tests skip and say why.
find_program(ZAV_WINE_PROGRAM wine)
find_program(ZAV_WINE64_PROGRAM wine64)
set(ZAV_WINE32 OFF)
if(EXISTS /usr/lib/wine/wine)
  set(ZAV_WINE32 ON)
elseif(ZAV_WINE_PROGRAM AND ZAV_WINE64_PROGRAM)
  get_filename_component(wine_folder ${ZAV_WINE_PROGRAM} DIRECTORY)
  get_filename_component(wine64_folder ${ZAV_WINE64_PROGRAM} DIRECTORY)
  if(wine_folder STREQUAL wine64_folder)
    set(ZAV_WINE32 ON)
  endif()
endif()

# The manager for 32-bit Windows, the width of the phone's own gbp.dll.
set(ZAV_WINDOWS_QT_DIR "" CACHE PATH
    "Qt for i686 Windows from scripts/build-qt-windows.sh: builds zav3manager.exe as well")
set(ZAV_WINDOWS_MANAGER OFF)
set(ZAV_WINDOWS_MANAGER_EXE ${ZAV_WINDOWS_I686_DIR}/bin/zav3manager.exe)

if(NOT ZAV_WINDOWS_PIECES)
  return()
endif()
if(NOT ZAV_MINGW_X86_64_CXX OR NOT ZAV_MINGW_I686_CXX)
  message(FATAL_ERROR "ZAV_WINDOWS_PIECES needs x86_64-w64-mingw32-g++-posix and "
                      "i686-w64-mingw32-g++-posix (scripts/install-deps.sh installs them)")
endif()

include(ExternalProject)

if(ZAV_WINDOWS_QT_DIR)
  if(NOT EXISTS ${ZAV_WINDOWS_QT_DIR}/lib/cmake/Qt6Widgets)
    message(FATAL_ERROR "ZAV_WINDOWS_QT_DIR: no Qt6 Widgets in ${ZAV_WINDOWS_QT_DIR}")
  endif()
  set(ZAV_WINDOWS_MANAGER ON)
  # The icon as Windows keeps it, from the same picture as the window's, drawn here: the Qt for
  # Windows has no SVG module.
  add_executable(render_windows_icon tools/render_windows_icon.cpp)
  target_link_libraries(render_windows_icon PRIVATE Qt6::Svg Qt6::Gui)
  set_target_properties(render_windows_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                       ${CMAKE_BINARY_DIR}/tools)
  set(ZAV_WINDOWS_ICON ${CMAKE_BINARY_DIR}/generated/zav3manager.ico)
  add_custom_command(
    OUTPUT ${ZAV_WINDOWS_ICON}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:render_windows_icon> ${PROJECT_SOURCE_DIR}/data/zav3manager.svg
            ${ZAV_WINDOWS_ICON} 16 20 24 32 40 48 64 256
    DEPENDS render_windows_icon ${PROJECT_SOURCE_DIR}/data/zav3manager.svg
    COMMENT "Drawing the Windows icon file"
    VERBATIM)
  add_custom_target(windows_manager_icons DEPENDS ${ZAV_ICON_PIXELS} ${ZAV_WINDOWS_ICON})
  # The host tools (moc) of the Qt for Windows are this build's own Qt: /usr for /usr/lib/<triplet>/cmake/Qt6.
  get_filename_component(host_qt_cmake_dir ${Qt6_DIR} DIRECTORY)
  get_filename_component(host_qt_prefix ${host_qt_cmake_dir}/../../.. ABSOLUTE)
  set(manager_arguments -DZAV_WINDOWS_QT_DIR=${ZAV_WINDOWS_QT_DIR}
      -DQT_HOST_PATH=${host_qt_prefix} -DQT_HOST_PATH_CMAKE_DIR=${host_qt_cmake_dir}
      -DZAV_ICON_PIXELS=${ZAV_ICON_PIXELS} -DZAV_WINDOWS_ICON=${ZAV_WINDOWS_ICON})
  set(manager_depends windows_manager_icons)
else()
  set(manager_arguments -DZAV_WINDOWS_QT_DIR=)
  set(manager_depends "")
endif()

# An unset build type still gets optimised Windows pieces.
set(windows_build_type ${CMAKE_BUILD_TYPE})
if(NOT windows_build_type)
  set(windows_build_type RelWithDebInfo)
endif()

foreach(arch x86_64 i686)
  if(arch STREQUAL "x86_64")
    set(bridge gbp-bridge64.exe)
    set(dll ${ZAV_WINDOWS_GBP_DLL} ${ZAV_WINDOWS_MINIMAL_DLL})
    set(arguments "")
    set(depends "")
    set(manager "")
  else()
    set(bridge gbp-bridge32.exe)
    set(dll ${ZAV_WINDOWS_GBP_DLL32} ${ZAV_WINDOWS_GBP_DLL32_MINGW} ${ZAV_WINDOWS_GBP_DLL32_MSVC}
            ${ZAV_WINDOWS_GBP_DLL32_CDECL})
    set(arguments ${manager_arguments})
    set(depends ${manager_depends})
    set(manager "")
    if(ZAV_WINDOWS_MANAGER)
      set(manager ${ZAV_WINDOWS_MANAGER_EXE})
    endif()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/windows-${arch})
  ExternalProject_Add(windows_${arch}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${dir}
    PREFIX ${CMAKE_BINARY_DIR}/windows-pieces
    STAMP_DIR ${CMAKE_BINARY_DIR}/windows-pieces/${arch}-stamp
    TMP_DIR ${CMAKE_BINARY_DIR}/windows-pieces/${arch}-tmp
    # The Windows build gets the warning rule and the build type, nothing of this build's own
    # flags: no sanitizers (ZAV_SANITIZE stays off), and no CXXFLAGS or LDFLAGS of the
    # environment, which are meant for the Linux compiler.
    CONFIGURE_COMMAND
      ${CMAKE_COMMAND} -E env --unset=CXXFLAGS --unset=CPPFLAGS --unset=LDFLAGS --unset=CXX
      ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> -G ${CMAKE_GENERATOR}
        -DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/mingw-${arch}.cmake
        -DCMAKE_BUILD_TYPE=${windows_build_type}
        -DZAV_WERROR=${ZAV_WERROR} ${arguments}
    # Each sub-build is one job of this build, so it compiles one file at a time: the -j given
    # to this build stays the limit. Ninja inside finds nothing to do in a moment when nothing
    # changed, so it runs every time and picks up any change to the sources.
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel 1
      COMMAND ${CMAKE_COMMAND} -E copy_if_different <BINARY_DIR>/bin/${bridge}
              ${CMAKE_BINARY_DIR}/bin/${bridge}
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${dll} ${dir}/bin/${bridge} ${CMAKE_BINARY_DIR}/bin/${bridge} ${manager}
    INSTALL_COMMAND ""
    DEPENDS ${depends}
  )
endforeach()
add_custom_target(windows_pieces ALL DEPENDS windows_x86_64 windows_i686)
