# The multi-line edit in real windows, driven by real keyboard and mouse
# input and Wine's clipboard; its chunked text on its own.
set(edit_window_support "${CMAKE_SOURCE_DIR}/tests/window")
vidora_test(controls_edit_tests
  SOURCES EditTest.cpp EditTextTest.cpp
    "${edit_window_support}/EventRecorder.cpp" "${edit_window_support}/FillPainter.cpp"
    "${edit_window_support}/RealInput.cpp" "${CMAKE_SOURCE_DIR}/tests/markup/DrawingFileSystem.cpp"
  LIBS vidora_controls vidora_window imm32)
target_include_directories(controls_edit_tests PRIVATE "${edit_window_support}")
# It moves the one mouse, takes the foreground and owns the clipboard:
# nothing else may show windows meanwhile.
set_tests_properties(controls_edit_tests PROPERTIES RUN_SERIAL TRUE)
