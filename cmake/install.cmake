# What an installed manager consists of, and its Debian package. An installed program is told
# from one run in its build folder by share/zav3manager/ beside its own folder, which the samples
# make; the emulated phone goes to lib/zav3manager/ (gbp/CMakeLists.txt), the bridges to
# libexec/zav3manager/, where an installed program looks for them.

install(TARGETS zav3manager zav3ctl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/zav3manager.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/zav3manager.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES data/io.github.zav3manager.zav3manager.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/zav3manager.1 data/zav3ctl.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Where bash-completion looks for a command's completion when it is first asked for.
install(FILES data/zav3ctl.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zav3ctl)

# The bridges that serve a phone's own gbp.dll through Wine: helper programs, run by the binding
# and never by the user; built only where the mingw-w64 cross compilers are
# (cmake/windows_pieces.cmake). The binding looks in <prefix>/libexec/zav3manager/, so the folder
# is named here as it is there, whatever CMAKE_INSTALL_LIBEXECDIR says.
if(ZAV_WINDOWS_PIECES)
  install(PROGRAMS ${ZAV_BRIDGE64} ${ZAV_BRIDGE32} DESTINATION libexec/zav3manager)
  # A stripped install (the package, cmake --install --strip) leaves out their debug information
  # as it does the program's, with the strip of their own toolchain.
  set(bridge_install_dir "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/libexec/zav3manager")
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${ZAV_MINGW_X86_64_STRIP}\"
                            \"${bridge_install_dir}/gbp-bridge64.exe\")
    execute_process(COMMAND \"${ZAV_MINGW_I686_STRIP}\"
                            \"${bridge_install_dir}/gbp-bridge32.exe\")
  endif()")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zav3manager)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZAV3 Manager developers")
set(CPACK_PACKAGE_CONTACT "ZAV3 Manager developers <zav3manager@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "view and change the NVM sections of a phone running the ZAV firmware mod")
# Lines under 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "ZAV3 Manager lists, reads, writes, erases and converts the numbered storage
sections of a Sony J5/6, J7/70 or Z7 phone that runs the ZAV-series firmware
mod: the mod's add-on programs, its two extension libraries, pictures, ringers
and its preferences. An emulated phone comes with it, so every command can be
tried without a phone.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the programs link decide most dependencies, found by dpkg-shlibdeps in
# debian_package_files.cmake, which also adds the copyright file, the changelog, the lintian
# overrides and compresses the man pages. CPack's own scan stays off: it would call ldconfig from
# maintainer scripts for the emulated phone's private library. The X11 platform plugin and the
# fonts the windows are laid out for are not linked but needed all the same.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_ZAV_EXTRA_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
set(CPACK_ZAV_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_package_files.cmake)
# Play GIF opens the picture with xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
