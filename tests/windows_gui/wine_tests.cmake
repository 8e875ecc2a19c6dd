# The windows' suite built for Windows (tests/windows_gui/CMakeLists.txt, in the i686 sub-build)
# run under Wine by the Linux build's CTest, in shards that run side by side, each in a Wine
# prefix and on an X display of its own.

set(windows_gui_shards 2)
# The tests that cannot hold under Wine, each with its reason:
set(windows_gui_excluded
  # ShellExecuteW hands the file to Windows, not to Qt's handlers that the test records
  SystemViewer.*
  # Windows' own library search finds the gbp.dll beside the test program, so the library binds
  StartUpWithoutLink.*
  UnboundLibraryLog.*
  # Wine counts one link for every file
  ReadCommands.AHardLinkedTargetIsWrittenAndKeepsItsOtherName
  # Wine's GDI draws the heading's face at 19 pixels 2 pixels wider than its place
  ConversionPrompt.LayoutAndTexts
)
list(JOIN windows_gui_excluded ":" excluded)
math(EXPR last_shard "${windows_gui_shards} - 1")
foreach(shard RANGE ${last_shard})
  add_test(NAME windows_gui_tests_${shard}
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_under_wine.sh ${ZAV_WINDOWS_I686_DIR}/gui-tests
                   ${shard} ${windows_gui_shards} "*-${excluded}")
  set_tests_properties(windows_gui_tests_${shard} PROPERTIES
                       LABELS "windows;wine;wine32" TIMEOUT 600)
endforeach()

# The start-up of zav3manager.exe under Wine against the bare window built the same way
# (tests/bench/bare_window.cpp), with a running wineserver: it prints both figures. Run it alone
# with `ctest -R windows_startup_bench -V`.
add_test(NAME windows_startup_bench
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/startup_under_wine.sh 5 ${ZAV_WINDOWS_MANAGER_EXE}
                 ${ZAV_WINDOWS_I686_DIR}/bench/bare_window.exe)
set_tests_properties(windows_startup_bench PROPERTIES
                     LABELS "bench;windows;wine;wine32" RUN_SERIAL TRUE TIMEOUT 600)
