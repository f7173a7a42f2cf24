# The scrolling controls (scroll bar, scroll panel, list box) with real
# windows and real input, over the installer's own scroll bar skin.
set(lists_window_tests "${CMAKE_SOURCE_DIR}/tests/window")
set(lists_markup_tests "${CMAKE_SOURCE_DIR}/tests/markup")
vidora_test(controls_list_tests
  SOURCES ScrollBarTest.cpp ScrollPanelTest.cpp ListBoxTest.cpp LabelWindowFixture.cpp
    "${lists_window_tests}/EventRecorder.cpp" "${lists_window_tests}/FillPainter.cpp"
    "${lists_window_tests}/RealInput.cpp" "${lists_markup_tests}/LoaderFileSystem.cpp"
  LIBS vidora_controls
  DEPENDS vidora_resources)
target_include_directories(controls_list_tests PRIVATE "${lists_window_tests}" "${lists_markup_tests}"
  "${CMAKE_SOURCE_DIR}/tests/ui")
vidora_wine_path(lists_packed_dir "${VIDORA_BUILD_DIR}/resources")
target_compile_definitions(controls_list_tests PRIVATE DISPLAY_ARCHIVE=L"${lists_packed_dir}/style.lz"
  PACKED_DIR=L"${lists_packed_dir}")
# They move the one mouse and take the foreground: nothing else may show
# windows meanwhile.
set_tests_properties(controls_list_tests PROPERTIES RUN_SERIAL TRUE)
