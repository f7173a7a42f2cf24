# The accessible view of a control tree, asked through the accessibility
# library in the test's own process, as assistive tools ask.
set(accessibility_window_tests "${CMAKE_SOURCE_DIR}/tests/window")
vidora_test(controls_accessibility_tests
  SOURCES AccessibleTreeTest.cpp
    "${accessibility_window_tests}/EventRecorder.cpp" "${accessibility_window_tests}/FillPainter.cpp"
    "${accessibility_window_tests}/RealInput.cpp"
  LIBS vidora_controls oleacc oleaut32)
target_include_directories(controls_accessibility_tests PRIVATE "${accessibility_window_tests}")
# It shows windows and takes the foreground.
set_tests_properties(controls_accessibility_tests PROPERTIES RUN_SERIAL TRUE)
