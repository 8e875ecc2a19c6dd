# The build keeps the layers: a file of a layer that includes a header of a layer above it, or of
# a window folder, or of zav3ctl, does not compile. Each case compiles one include with exactly
# the include folders the layer's own files get; the same include from the layer it belongs to
# compiles, which shows the header is there to be found.

set(layer_probes ${CMAKE_CURRENT_BINARY_DIR}/layer_order)

# LAYER including HEADER: "refused" (the compiler finds no such file) or "found".
function(layer_order_case layer header outcome)
  string(MAKE_C_IDENTIFIER "${layer}_${header}" name)
  set(probe ${layer_probes}/${name}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  add_test(NAME layer_order_${name}
           COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -fPIC
                   "-I$<JOIN:$<TARGET_PROPERTY:${layer},INCLUDE_DIRECTORIES>,;-I>" ${probe}
           COMMAND_EXPAND_LISTS)
  if(outcome STREQUAL "refused")
    set_tests_properties(layer_order_${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "${header}: No such file or directory")
  endif()
  set_tests_properties(layer_order_${name} PROPERTIES LABELS unit)
endfunction()

layer_order_case(zav_platform    link/phone_link.h              refused)
layer_order_case(zav_link        platform/file_io.h             found)
layer_order_case(zav_link        sections/section_table.h       refused)
layer_order_case(zav_steps       sections/section_table.h       found)
layer_order_case(zav_steps       sections/gui/watched_sections.h refused)
layer_order_case(zav_steps       cli/exit_status.h              refused)
layer_order_case(zav_cli         cli/exit_status.h              found)
layer_order_case(zav_cli         platform/gui/draw_grid.h       refused)
layer_order_case(zav_platform_gui platform/gui/draw_grid.h      found)
layer_order_case(zav_platform_gui link/phone_link.h             refused)
layer_order_case(zav_platform_gui shell/gui/main_form.h         refused)
layer_order_case(zav_gui         shell/gui/main_form.h          found)
layer_order_case(zav_gui         cli/exit_status.h              refused)
