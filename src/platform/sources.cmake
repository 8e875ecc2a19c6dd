list(APPEND ZAV_PLATFORM_SOURCES
  src/platform/zav_error.cpp
  src/platform/int_text.cpp
  src/platform/file_io.cpp
  src/platform/file_write.cpp
  src/platform/ini_file.cpp
  src/platform/ini_text.cpp
  src/platform/text_decoding.cpp
  src/platform/program_layout.cpp
  src/platform/state_log.cpp
  src/platform/message_captions.cpp
  src/platform/sha256.cpp
  src/platform/lock_file.cpp
  src/platform/lock_places.cpp
  src/platform/shared_lock.cpp
  src/platform/emulated_phone_folder.cpp
  src/platform/path_text.cpp
)
if(WIN32)
  list(APPEND ZAV_PLATFORM_SOURCES src/platform/file_write_windows.cpp
                                   src/platform/windows_error_text.cpp)
else()
  list(APPEND ZAV_PLATFORM_SOURCES src/platform/file_write_posix.cpp src/platform/device_lock.cpp
                                   src/platform/descriptor_write.cpp)
endif()
