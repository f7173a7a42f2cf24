# The slideshow over the display controls' skin of known colours, painted
# on an off-screen surface and on real windows.
if(TARGET controls_display_fixture)
  vidora_test(controls_media_tests
    SOURCES PowerPointTest.cpp WebBrowserTest.cpp LabelWindowFixture.cpp
      "${display_window_tests}/EventRecorder.cpp" "${display_window_tests}/FillPainter.cpp"
      "${display_window_tests}/RealInput.cpp" "${display_markup_tests}/LoaderFileSystem.cpp"
    LIBS vidora_controls
    DEPENDS controls_display_fixture vidora_resources)
  target_include_directories(controls_media_tests PRIVATE "${display_window_tests}" "${display_markup_tests}"
    "${CMAKE_SOURCE_DIR}/tests/ui")
  target_compile_definitions(controls_media_tests PRIVATE DISPLAY_ARCHIVE=L"${display_archive_win}"
    PACKED_DIR=L"${display_packed_dir}")
  # Real windows and the foreground: nothing else may show windows meanwhile.
  set_tests_properties(controls_media_tests PROPERTIES RUN_SERIAL TRUE)
endif()
