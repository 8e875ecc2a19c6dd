list(APPEND ZAV_STEP_SOURCES
  src/mod/direct_erase.cpp
  src/mod/preferences_record.cpp
  src/mod/preferences_steps.cpp
  src/mod/prg3_library_text.cpp
  src/mod/symbol_list_merge.cpp
  src/mod/verified_write.cpp
)
