# One library per layer, each seeing only its own headers and those of the layers it links, so
# an include against the order does not compile:
#
#   zav_platform       src/platform              files, INI, text rules, errors, locks
#   zav_bridge_frames  src/bridge_protocol       the frames between binding and bridge
#   zav_link           src/link                  the link library, in-process or bridged
#   zav_steps          src/{shell,sections,transfer,mod}   the Qt-free steps of every command
#   zav_cli            src/cli                   zav3ctl
#   zav_platform_gui   src/platform/gui          the Qt pieces of the platform (manager_gui.cmake)
#   zav_gui            src/*/gui but platform's  the windows (manager_gui.cmake)
#
# All source folders sit under src/, so an include folder of src/ itself would show every layer
# to every other. Each layer instead gets a folder of its own in the build, holding links to its
# headers under their usual names ("link/phone_link.h"); a layer's files find their own
# folder's headers and the links of the layers below, nothing else. zav_core is the Qt-free
# whole, for the emulated phone, the bridge and the tests.

# Gives TARGET an include folder that holds links to the headers of FOLDERS (under src/), and
# only those: no subfolder's headers, so a gui/ folder stays out of its step folder's layer.
function(zav_layer_headers target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  foreach(folder ${ARGN})
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header ${headers})
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# The project's version, the one source of every version text the programs show.
configure_file(${PROJECT_SOURCE_DIR}/cmake/zav_version.h.in
               ${CMAKE_BINARY_DIR}/generated/zav_version.h @ONLY)

set(ZAV_PLATFORM_SOURCES)
include(${PROJECT_SOURCE_DIR}/src/platform/sources.cmake)
add_library(zav_platform STATIC ${ZAV_PLATFORM_SOURCES})
zav_layer_headers(zav_platform platform)
target_include_directories(zav_platform PUBLIC ${CMAKE_BINARY_DIR}/generated)

include(${PROJECT_SOURCE_DIR}/src/bridge_protocol/sources.cmake)

set(ZAV_LINK_SOURCES)
include(${PROJECT_SOURCE_DIR}/src/link/sources.cmake)
add_library(zav_link STATIC ${ZAV_LINK_SOURCES})
zav_layer_headers(zav_link link)
target_link_libraries(zav_link PUBLIC zav_platform zav_bridge_frames ${CMAKE_DL_LIBS})

set(ZAV_STEP_FOLDERS shell sections transfer mod)
set(ZAV_STEP_SOURCES)
foreach(folder ${ZAV_STEP_FOLDERS})
  include(${PROJECT_SOURCE_DIR}/src/${folder}/sources.cmake)
endforeach()
add_library(zav_steps STATIC ${ZAV_STEP_SOURCES})
zav_layer_headers(zav_steps ${ZAV_STEP_FOLDERS})
target_link_libraries(zav_steps PUBLIC zav_link)

add_library(zav_core INTERFACE)
target_link_libraries(zav_core INTERFACE zav_steps)

include(${PROJECT_SOURCE_DIR}/src/cli/sources.cmake)
add_library(zav_cli STATIC ${ZAV_CLI_SOURCES})
zav_layer_headers(zav_cli cli cli/commands cli/backup cli/history cli/doctor)
target_link_libraries(zav_cli PUBLIC zav_steps)
