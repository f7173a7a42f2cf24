# The tab control with real windows and real input.
set(tabs_window_tests "${CMAKE_SOURCE_DIR}/tests/window")
vidora_test(controls_tab_tests
  SOURCES TabControlTest.cpp
    "${tabs_window_tests}/EventRecorder.cpp" "${tabs_window_tests}/FillPainter.cpp"
    "${tabs_window_tests}/RealInput.cpp"
  LIBS vidora_controls)
target_include_directories(controls_tab_tests PRIVATE "${tabs_window_tests}")
# They move the one mouse: nothing else may show windows meanwhile.
set_tests_properties(controls_tab_tests PROPERTIES RUN_SERIAL TRUE)
