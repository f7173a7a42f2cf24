# The button family with real windows and real input; the skin test paints
# with the build's own style archive.
set(button_window_tests "${CMAKE_SOURCE_DIR}/tests/window")
set(button_markup_tests "${CMAKE_SOURCE_DIR}/tests/markup")
vidora_test(controls_button_tests
  SOURCES ButtonTest.cpp ButtonSkinTest.cpp
    "${button_window_tests}/EventRecorder.cpp" "${button_window_tests}/FillPainter.cpp"
    "${button_window_tests}/RealInput.cpp" "${button_markup_tests}/LoaderFileSystem.cpp"
  LIBS vidora_controls
  DEPENDS vidora_resources)
target_include_directories(controls_button_tests PRIVATE "${button_window_tests}" "${button_markup_tests}")
vidora_wine_path(button_packed_dir "${VIDORA_BUILD_DIR}/resources")
target_compile_definitions(controls_button_tests PRIVATE PACKED_DIR=L"${button_packed_dir}")
# They move the one mouse and read the screen: nothing else may show windows
# meanwhile.
set_tests_properties(controls_button_tests PROPERTIES RUN_SERIAL TRUE)
