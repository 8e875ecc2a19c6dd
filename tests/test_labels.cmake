# CTest labels, so that one kind of test can be run alone (`ctest -L unit`):
#   unit     fast, in-process or offscreen: no Wine, no root, no network
#   gui      the manager's windows (gui_tests)
#   wine     starts Wine;  wine32  needs Wine's 32-bit side as well
#   serial   the emulated phone on a serial line
#   root     needs root;   network  needs the Debian archive
#   bench    benchmarks, to be run alone
#   windows  programs built for Windows (zav3manager.exe, its suite), run under Wine
# Every test carries at least one of them (the test every_test_has_a_label checks).
#
# zav_discover_tests(<target> LABELS <label>...
#                    [WINE <gtest filter>] [WINE32 <gtest filter>]
#                    [DISCOVERY_TIMEOUT <seconds>]
#                    [PROPERTIES <property> <value>...] [WINE_PROPERTIES <property> <value>...])
#
# gtest_discover_tests for an executable that may hold tests that start Wine. The tests that
# WINE32 matches are labelled wine and wine32, the rest of those that WINE matches wine; they
# lose the unit label and get WINE_PROPERTIES besides PROPERTIES. The others keep LABELS. Each
# group is discovered apart with a filter that excludes the others, so every test runs once.
#
# The labels are set by a file CTest reads after the discovered tests: gtest_discover_tests
# flattens every list in PROPERTIES, so it cannot carry more than one label itself.
function(zav_discover_tests target)
  cmake_parse_arguments(arg "" "WINE;WINE32;DISCOVERY_TIMEOUT"
                        "LABELS;PROPERTIES;WINE_PROPERTIES" ${ARGN})
  if(NOT arg_DISCOVERY_TIMEOUT)
    set(arg_DISCOVERY_TIMEOUT 60)
  endif()
  set(wine_labels ${arg_LABELS})
  list(REMOVE_ITEM wine_labels unit)
  list(APPEND wine_labels wine)
  set(wine32_labels ${wine_labels} wine32)

  set(wine_only "${arg_WINE}")
  if(arg_WINE AND arg_WINE32)
    set(wine_only "${arg_WINE}-${arg_WINE32}")
  endif()
  set(no_wine "")
  foreach(filter IN ITEMS "${arg_WINE}" "${arg_WINE32}")
    if(filter STREQUAL "*")
      set(no_wine "*")
    elseif(filter AND NOT no_wine STREQUAL "*")
      string(APPEND no_wine ":${filter}")
    endif()
  endforeach()

  if(NOT no_wine STREQUAL "*")
    string(REGEX REPLACE "^:" "-" no_wine "${no_wine}")
    _zav_discover_group(${target} ${arg_DISCOVERY_TIMEOUT} "${no_wine}" "${arg_LABELS}"
                        ${arg_PROPERTIES})
  endif()
  if(wine_only)
    _zav_discover_group(${target} ${arg_DISCOVERY_TIMEOUT} "${wine_only}" "${wine_labels}"
                        ${arg_PROPERTIES} ${arg_WINE_PROPERTIES})
  endif()
  if(arg_WINE32)
    _zav_discover_group(${target} ${arg_DISCOVERY_TIMEOUT} "${arg_WINE32}" "${wine32_labels}"
                        ${arg_PROPERTIES} ${arg_WINE_PROPERTIES})
  endif()
endfunction()

# One group of <target>'s tests, those <filter> selects (all when empty), with <labels> and the
# properties that follow.
function(_zav_discover_group target timeout filter labels)
  get_property(count TARGET ${target} PROPERTY ZAV_LABELLED_GROUPS)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(TARGET ${target} PROPERTY ZAV_LABELLED_GROUPS ${count})
  set(list_name ${target}_group${count}_TESTS)

  set(filter_args "")
  if(filter)
    set(filter_args TEST_FILTER "${filter}")
  endif()
  set(properties "")
  if(ARGN)
    set(properties PROPERTIES ${ARGN})
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT ${timeout} ${filter_args}
                       TEST_LIST ${list_name} ${properties})

  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${list_name}_labels.cmake)
  file(WRITE ${labels_file}
       "if(NOT \"\${${list_name}}\" STREQUAL \"\")\n"
       "  set_tests_properties(\${${list_name}} PROPERTIES LABELS \"${labels}\")\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()
