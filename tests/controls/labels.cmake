# The display controls (labels, image, progress bar, slider, title bar) with
# real windows and real input, over a small skin of known colours; the title
# bar test drags the installer's own setup window.
find_program(CONVERT convert REQUIRED)
set(display_window_tests "${CMAKE_SOURCE_DIR}/tests/window")
set(display_markup_tests "${CMAKE_SOURCE_DIR}/tests/markup")

set(display_images "${CMAKE_CURRENT_BINARY_DIR}/display_images")
set(display_archive "${CMAKE_CURRENT_BINARY_DIR}/display_fixture.lz")
file(GLOB display_fixtures CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/LabelFixtures/*.xml")
set(display_solid_commands)
foreach(pair red=\#ff0000 green=\#00ff00 blue=\#0000ff gray=\#808080 cyan=\#00ffff yellow=\#ffff00)
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 name)
  list(GET parts 1 colour)
  list(APPEND display_solid_commands COMMAND "${CONVERT}" -size 10x10 "xc:${colour}" "PNG32:${display_images}/${name}.png")
endforeach()
add_custom_command(OUTPUT "${display_archive}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${display_images}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${display_images}"
  ${display_solid_commands}
  COMMAND "${CONVERT}" -size 20x12 xc:\#0000ff "PNG32:${display_images}/thumb.png"
  COMMAND "${CONVERT}" -size 5x10 xc:\#ff0000 xc:\#00ff00 +append "PNG32:${display_images}/halves.png"
  # Slides rendered for higher scales in darker colours, each with one black
  # pixel at (1, 1) that no stretched 1x picture can show: ruby at 1.5x and
  # 2x, jade at 2x only.
  COMMAND "${CONVERT}" -size 10x10 xc:\#ff0000 "PNG32:${display_images}/ruby.png"
  COMMAND "${CONVERT}" -size 15x15 xc:\#c00000 -fill \#000000 -draw "point 1,1" "PNG32:${display_images}/ruby@1.5x.png"
  COMMAND "${CONVERT}" -size 20x20 xc:\#c00000 -fill \#000000 -draw "point 1,1" "PNG32:${display_images}/ruby@2x.png"
  COMMAND "${CONVERT}" -size 10x10 xc:\#00ff00 "PNG32:${display_images}/jade.png"
  COMMAND "${CONVERT}" -size 20x20 xc:\#00c000 -fill \#000000 -draw "point 1,1" "PNG32:${display_images}/jade@2x.png"
  COMMAND "${CONVERT}" -size 10x10 "xc:rgba(0,255,0,0.5)" "PNG32:${display_images}/translucent.png"
  COMMAND "${LZPACK}" pack "${display_archive}" "${CMAKE_CURRENT_SOURCE_DIR}/LabelFixtures" "${display_images}"
  DEPENDS "${LZPACK}" ${display_fixtures}
  COMMENT "Packing the display controls' fixture archive"
  VERBATIM)
add_custom_target(controls_display_fixture DEPENDS "${display_archive}")

vidora_test(controls_display_tests
  SOURCES LabelTest.cpp ProgressBarTest.cpp SliderTest.cpp TitleBarTest.cpp LabelWindowFixture.cpp
    "${display_window_tests}/EventRecorder.cpp" "${display_window_tests}/FillPainter.cpp"
    "${display_window_tests}/RealInput.cpp" "${display_markup_tests}/LoaderFileSystem.cpp"
  LIBS vidora_controls
  DEPENDS controls_display_fixture vidora_resources)
target_include_directories(controls_display_tests PRIVATE "${display_window_tests}" "${display_markup_tests}"
  "${CMAKE_SOURCE_DIR}/tests/ui")
vidora_wine_path(display_archive_win "${display_archive}")
vidora_wine_path(display_packed_dir "${VIDORA_BUILD_DIR}/resources")
target_compile_definitions(controls_display_tests PRIVATE DISPLAY_ARCHIVE=L"${display_archive_win}"
  PACKED_DIR=L"${display_packed_dir}")
# They move the one mouse and take the foreground: nothing else may show
# windows meanwhile.
set_tests_properties(controls_display_tests PROPERTIES RUN_SERIAL TRUE)
