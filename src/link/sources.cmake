list(APPEND ZAV_LINK_SOURCES
  src/link/phone_link.cpp
  src/link/emulated_phone_mark.cpp
  src/link/link_trace.cpp
  src/link/library_search.cpp
  src/link/phone_session.cpp
  src/link/pe_image.cpp
  src/link/bridge_link.cpp
  src/link/bridge_command.cpp
  src/link/loaded_library.cpp
  src/link/in_process_library.cpp
  src/link/port_lock.cpp
  src/link/command_log.cpp
  src/link/wine_com_ports.cpp
)
if(WIN32)
  list(APPEND ZAV_LINK_SOURCES src/link/child_process_windows.cpp)
else()
  list(APPEND ZAV_LINK_SOURCES
    src/link/child_process_posix.cpp
    src/link/wine_loader.cpp
    src/link/wine_server.cpp
    src/link/wine_output.cpp
    src/link/wine_bridge.cpp
  )
endif()
