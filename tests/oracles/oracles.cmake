# Independent implementations the tests hold our own code against, each required, so that a
# build without one fails here instead of skipping the check.

# giflib reads the GIF pictures our encoder writes.
find_path(GIFLIB_INCLUDE_DIR gif_lib.h)
find_library(GIFLIB_LIBRARY gif)
if(NOT GIFLIB_INCLUDE_DIR OR NOT GIFLIB_LIBRARY)
  message(FATAL_ERROR "giflib (gif_lib.h and libgif) is needed by the tests: install libgif-dev "
                      "(scripts/install-deps.sh does), or configure with -DZAV_BUILD_TESTS=OFF")
endif()
target_include_directories(gbp_tests SYSTEM PRIVATE ${GIFLIB_INCLUDE_DIR})
target_link_libraries(gbp_tests PRIVATE ${GIFLIB_LIBRARY})
target_compile_definitions(gbp_tests PRIVATE SAMPLES_DIR="${PROJECT_SOURCE_DIR}/samples")

# Python's json module parses zav3ctl's JSON lines.
find_program(ZAV_PYTHON3 python3)
if(NOT ZAV_PYTHON3)
  message(FATAL_ERROR "python3 is needed by the tests: install python3 "
                      "(scripts/install-deps.sh does), or configure with -DZAV_BUILD_TESTS=OFF")
endif()
target_compile_definitions(cli_tests PRIVATE PYTHON3="${ZAV_PYTHON3}")

# Windows' own profile functions, under Wine, read and write the same INI files as IniFile.
if(ZAV_WINDOWS_PIECES)
  add_executable(ini_oracle_tests oracles/ini_oracle_test.cpp oracles/ini_cases.cpp)
  target_link_libraries(ini_oracle_tests PRIVATE zav_core test_common GTest::gtest_main)
  target_compile_definitions(ini_oracle_tests PRIVATE WINE_PREFIX="${wine_prefix}"
    WINDOWS_PROFILE_CHECK="${ZAV_WINDOWS_X86_64_DIR}/bin/windows_profile_check.exe")
  add_dependencies(ini_oracle_tests windows_pieces)
  zav_discover_tests(ini_oracle_tests WINE "*" PROPERTIES TIMEOUT 300
                     WINE_PROPERTIES ${wine_tests})
endif()
