# The window icon's pixels, drawn from data/zav3manager.svg while building by a small tool of
# ours over Qt's SVG renderer, so the program draws nothing for its icon while it starts and
# needs no SVG library at run time.
set(ZAV_ICON_SIDES 16 22 24 32 48 64 128 256)
add_executable(render_icon_pixels tools/render_icon_pixels.cpp)
target_link_libraries(render_icon_pixels PRIVATE Qt6::Svg Qt6::Gui)
set_target_properties(render_icon_pixels PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                    ${CMAKE_BINARY_DIR}/tools)
set(ZAV_ICON_PIXELS ${CMAKE_BINARY_DIR}/generated/program_icon_pixels.cpp)
# A sanitizer build runs the tool with leak reports off: a leak there would fail the build, not
# the program.
add_custom_command(
  OUTPUT ${ZAV_ICON_PIXELS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:render_icon_pixels>
          ${CMAKE_SOURCE_DIR}/data/zav3manager.svg ${ZAV_ICON_PIXELS} ${ZAV_ICON_SIDES}
  DEPENDS render_icon_pixels ${CMAKE_SOURCE_DIR}/data/zav3manager.svg
  COMMENT "Drawing the window icon at ${ZAV_ICON_SIDES} pixels"
  VERBATIM)
target_sources(zav_gui PRIVATE ${ZAV_ICON_PIXELS})
