# The drawing side of the markup subsystem: images, nine-grid, fonts and text
# on real GDI surfaces, and the build's own style archive.
vidora_wine_path(drawing_packed_win "${VIDORA_BUILD_DIR}/resources")
vidora_test(markup_drawing_tests
  SOURCES ImageTest.cpp ImageNineGridTest.cpp FontTableTest.cpp DrawingTextTest.cpp DrawingRegistryTest.cpp
    DrawingFileSystem.cpp DrawingTarget.cpp ImagePng.cpp
  LIBS vidora_markup stb
  DEPENDS vidora_resources)
target_compile_definitions(markup_drawing_tests PRIVATE PACKED_DIR=L"${drawing_packed_win}")
