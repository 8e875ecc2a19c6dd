# The Windows half of the INI oracle: the table of files through GetPrivateProfileStringA and
# WritePrivateProfileStringA, run under Wine by the Linux tests (tests/oracles/oracles.cmake).
add_executable(windows_profile_check ${CMAKE_CURRENT_LIST_DIR}/windows_profile_check.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/ini_cases.cpp)
