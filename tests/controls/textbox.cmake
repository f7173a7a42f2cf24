# The text box in real windows, driven by real keyboard and mouse input and
# Wine's clipboard.
set(textbox_window_support "${CMAKE_SOURCE_DIR}/tests/window")
vidora_test(controls_textbox_tests
  SOURCES TextBoxTest.cpp
    "${textbox_window_support}/EventRecorder.cpp" "${textbox_window_support}/FillPainter.cpp"
    "${textbox_window_support}/RealInput.cpp"
  LIBS vidora_controls vidora_window imm32)
target_include_directories(controls_textbox_tests PRIVATE "${textbox_window_support}")
# It moves the one mouse, takes the foreground, owns the clipboard and reads
# the screen: nothing else may show windows meanwhile.
set_tests_properties(controls_textbox_tests PROPERTIES RUN_SERIAL TRUE)
