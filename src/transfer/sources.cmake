list(APPEND ZAV_STEP_SOURCES
  src/transfer/ufif_conversion.cpp
  src/transfer/section_transfers.cpp
  src/transfer/program_upload.cpp
  src/transfer/section_convert.cpp
  src/transfer/whole_section_read.cpp
  src/transfer/firmware_targets.cpp
)
