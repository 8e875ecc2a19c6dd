# The Windows manager as the user gets it: a portable zip and a per-user installer, made by
# scripts/package-windows.sh from the 32-bit pieces (zav3manager.exe, zav3ctl.exe, the emulated
# phone as gbp.dll for the demo), the 64-bit gbp-bridge64.exe and the sample files.
#
# For tests:
#   ZAV_WINDOWS_PACKAGE      ON when the target windows_package exists
#   ZAV_WINDOWS_ZIP          zav3manager-<version>-windows-x86.zip
#   ZAV_WINDOWS_SETUP        zav3manager-<version>-windows-x86-setup.exe

set(ZAV_WINDOWS_PACKAGE OFF)
if(NOT ZAV_WINDOWS_MANAGER)
  return()
endif()
find_program(ZAV_MAKENSIS makensis)
find_program(ZAV_ZIP zip)
if(NOT ZAV_MAKENSIS OR NOT ZAV_ZIP)
  message(STATUS "Windows package (zip and installer) not made: makensis and zip are needed "
                 "(scripts/install-deps.sh installs them)")
  return()
endif()
set(ZAV_WINDOWS_PACKAGE ON)

set(package_dir ${CMAKE_BINARY_DIR}/windows-package)
set(package_name zav3manager-${PROJECT_VERSION}-windows-x86)
set(ZAV_WINDOWS_ZIP ${package_dir}/${package_name}.zip)
set(ZAV_WINDOWS_SETUP ${package_dir}/${package_name}-setup.exe)

# Made with every build that runs its tests (the sanitizer build has the same Windows pieces,
# so it leaves this to the normal one); the script makes nothing again while nothing that goes
# into it changed, so it runs every time and costs a moment.
if(ZAV_BUILD_TESTS AND NOT ZAV_SANITIZE)
  set(package_in_all ALL)
else()
  set(package_in_all "")
endif()
# The program's icon (cmake/windows_pieces.cmake) for the installer and the uninstaller.
set(icon_arguments "")
if(ZAV_WINDOWS_ICON)
  set(icon_arguments --icon ${ZAV_WINDOWS_ICON})
endif()
add_custom_target(windows_package ${package_in_all}
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/package-windows.sh
          --out ${package_dir}
          --manager ${ZAV_WINDOWS_MANAGER_EXE}
          --zav3ctl ${ZAV_WINDOWS_I686_DIR}/bin/zav3ctl.exe
          --bridge64 ${ZAV_WINDOWS_X86_64_DIR}/bin/gbp-bridge64.exe
          --demo-gbp ${ZAV_WINDOWS_GBP_DLL32}
          ${icon_arguments}
          -- ${ZAV_SAMPLE_FILES}
  BYPRODUCTS ${ZAV_WINDOWS_ZIP} ${ZAV_WINDOWS_SETUP}
  COMMENT "Making the Windows zip and installer"
  VERBATIM)
add_dependencies(windows_package windows_pieces)
