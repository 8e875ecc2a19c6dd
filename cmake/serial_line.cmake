# The emulated phone on a serial line: in the i686 Windows build, a gbp.dll that reaches its
# phone through a COM port as a phone's own link library does; on Linux, gbp-line-phone, which
# serves the emulated phone on a pseudo-terminal, and the frame code both sides share.
#
# For tests: ZAV_SERIAL_GBP_DLL32, the serial gbp.dll (in a folder of its own), when the
# Windows pieces are built.

set(serial_dir ${PROJECT_SOURCE_DIR}/gbp/serial)
set(serial_line_sources
  ${serial_dir}/line_client.cpp
  ${serial_dir}/line_frame.cpp
  ${serial_dir}/serial_phone.cpp)

if(ZAV_WINDOWS_MODE)
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
    return()
  endif()
  # __stdcall entry points exported by their plain names, as the phone's own library has them.
  add_library(gbp_serial_dll MODULE ${serial_line_sources}
              ${PROJECT_SOURCE_DIR}/gbp/gbp_exports.cpp ${serial_dir}/serial_link_phone.cpp
              ${serial_dir}/windows_serial_port.cpp)
  target_include_directories(gbp_serial_dll PRIVATE ${PROJECT_SOURCE_DIR}/src
                             ${PROJECT_SOURCE_DIR}/gbp)
  target_compile_definitions(gbp_serial_dll PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
  target_link_options(gbp_serial_dll PRIVATE "LINKER:--kill-at")
  set_target_properties(gbp_serial_dll PROPERTIES
    OUTPUT_NAME gbp
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/serial_line)
  return()
endif()

add_library(gbp_serial_line STATIC ${serial_line_sources})
target_include_directories(gbp_serial_line PUBLIC ${PROJECT_SOURCE_DIR}/gbp)

set(line_phone_dir ${PROJECT_SOURCE_DIR}/gbp/line_phone)
add_executable(gbp-line-phone ${line_phone_dir}/main.cpp ${line_phone_dir}/line_server.cpp
               ${line_phone_dir}/pseudo_terminal.cpp)
target_include_directories(gbp-line-phone PRIVATE ${line_phone_dir})
target_link_libraries(gbp-line-phone PRIVATE gbp_emulator gbp_serial_line)

if(ZAV_WINDOWS_PIECES)
  set(ZAV_SERIAL_GBP_DLL32 ${ZAV_WINDOWS_I686_DIR}/serial_line/gbp.dll)
else()
  set(ZAV_SERIAL_GBP_DLL32 "")
endif()
