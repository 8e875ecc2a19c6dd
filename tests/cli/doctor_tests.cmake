# zav3ctl doctor: each problem on the chain to the phone against a stand-in bridge, prefix and
# loaders made by the test (a real wineserver in that prefix for the one that starts Wine); then
# the real chain, libgbp.so and the 32-bit gbp.dll under Wine in a prefix of its own (mapping a
# port restarts that prefix's wineserver).
add_executable(doctor_tests cli/doctor_test.cpp)
target_link_libraries(doctor_tests PRIVATE zav_cli test_common GTest::gtest_main)
target_compile_definitions(doctor_tests PRIVATE
  FAKE_BRIDGE="$<TARGET_FILE:fake_bridge>" GBP_LIBRARY_DIR="$<TARGET_FILE_DIR:gbp>"
  DOCTOR_WINE_PREFIX="${CMAKE_BINARY_DIR}/wine-prefix-doctor" ${windows_definitions})
add_dependencies(doctor_tests fake_bridge gbp)
set(doctor_wine_fixture "")
if(ZAV_WINDOWS_PIECES)
  add_dependencies(doctor_tests windows_pieces)
  add_test(NAME doctor_wine_prefix COMMAND bash ${PROJECT_SOURCE_DIR}/tests/wine_prefix.sh
                                           ${CMAKE_BINARY_DIR}/wine-prefix-doctor)
  set_tests_properties(doctor_wine_prefix PROPERTIES FIXTURES_SETUP doctor_wine TIMEOUT 300
                                                     LABELS wine)
  set(doctor_wine_fixture FIXTURES_REQUIRED doctor_wine)
endif()
zav_discover_tests(doctor_tests LABELS unit serial
                   WINE "Doctor.AWineserverThatWouldTakeTheDeviceOrIsStoppedIsNamedAndItsFixEndsIt"
                   WINE32 "RealDoctor.TheEmulatedPhoneAsA32BitDllThroughWineWithCom1Mapped"
                   PROPERTIES TIMEOUT 600 WINE_PROPERTIES ${doctor_wine_fixture})
