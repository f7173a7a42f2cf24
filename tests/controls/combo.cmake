# The combo box and its drop-down window with real windows and real input,
# over the installer's own skin; scripts filling list and combo boxes.
set(combo_window_tests "${CMAKE_SOURCE_DIR}/tests/window")
set(combo_markup_tests "${CMAKE_SOURCE_DIR}/tests/markup")
set(combo_script_tests "${CMAKE_SOURCE_DIR}/tests/script")
vidora_test(controls_combo_tests
  SOURCES ComboBoxTest.cpp ComboScriptTest.cpp LabelWindowFixture.cpp
    "${combo_window_tests}/EventRecorder.cpp" "${combo_window_tests}/FillPainter.cpp"
    "${combo_window_tests}/RealInput.cpp" "${combo_markup_tests}/LoaderFileSystem.cpp"
    "${CMAKE_SOURCE_DIR}/tests/e2e/WindowShot.cpp"
  LIBS vidora_shipped_prelude stb gdi32
  DEPENDS vidora_resources)
target_include_directories(controls_combo_tests PRIVATE "${combo_window_tests}" "${combo_markup_tests}"
  "${combo_script_tests}" "${CMAKE_SOURCE_DIR}/tests/scriptui" "${CMAKE_SOURCE_DIR}/tests/ui"
  "${CMAKE_SOURCE_DIR}/tests/e2e")
vidora_wine_path(combo_packed_dir "${VIDORA_BUILD_DIR}/resources")
vidora_wine_path(combo_shot_dir "${VIDORA_BUILD_DIR}/shots")
target_compile_definitions(controls_combo_tests PRIVATE DISPLAY_ARCHIVE=L"${combo_packed_dir}/style.lz"
  PACKED_DIR=L"${combo_packed_dir}" SHOT_DIR=L"${combo_shot_dir}")
# It moves the one mouse and takes the foreground: nothing else may show
# windows meanwhile.
set_tests_properties(controls_combo_tests PROPERTIES RUN_SERIAL TRUE)
