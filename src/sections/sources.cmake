list(APPEND ZAV_STEP_SOURCES
  src/sections/slot_map.cpp
  src/sections/elf_segment.cpp
  src/sections/section_classification.cpp
  src/sections/format_word_text.cpp
  src/sections/size_bar.cpp
  src/sections/menu_commands.cpp
  src/sections/slot_row.cpp
  src/sections/grid_texts.cpp
  src/sections/section_probe.cpp
)
