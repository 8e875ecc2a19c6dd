# zav3manager.exe under Wine against the Linux program: one session of keys and clicks played on
# each, the link calls and the phones' bytes compared. Only in the build without sanitizers: the
# Windows program is the same in both. The screenshot of the Windows window after Full Refresh
# (and the Linux one beside it) lands in the build folder.
if(NOT ZAV_WINDOWS_MANAGER OR NOT ZAV_WINE32 OR ZAV_SANITIZE)
  return()
endif()
add_test(NAME windows_manager_end_to_end
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/manager_end_to_end.sh ${CMAKE_BINARY_DIR}/bin
                 ${ZAV_WINDOWS_MANAGER_EXE} ${ZAV_WINDOWS_GBP_DLL32}
                 ${PROJECT_SOURCE_DIR}/samples/hello_ufif20.prg ${CMAKE_BINARY_DIR}/artifacts)
set_tests_properties(windows_manager_end_to_end PROPERTIES
                     TIMEOUT 300 LABELS "wine;wine32;windows")
# The same session on zav3manager.exe alone, with the program, the demo phone and the user's files
# in a folder named in Cyrillic and CJK, whose names are typed into the file dialogs as well.
add_test(NAME windows_manager_unicode_folders
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/manager_end_to_end.sh ${CMAKE_BINARY_DIR}/bin
                 ${ZAV_WINDOWS_MANAGER_EXE} ${ZAV_WINDOWS_GBP_DLL32}
                 ${PROJECT_SOURCE_DIR}/samples/hello_ufif20.prg
                 ${CMAKE_BINARY_DIR}/artifacts/unicode-folders windows)
set_tests_properties(windows_manager_unicode_folders PROPERTIES
                     ENVIRONMENT "ZAV_E2E_FOLDER=Мои программы 我的程序;LC_ALL=C.UTF-8"
                     TIMEOUT 300 LABELS "wine;wine32;windows")
