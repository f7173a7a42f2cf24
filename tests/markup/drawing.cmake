# The drawing side of the markup subsystem: images, nine-grid, fonts and text
# on real GDI surfaces.
vidora_test(markup_drawing_tests
  SOURCES ImageTest.cpp ImageNineGridTest.cpp FontTableTest.cpp DrawingTextTest.cpp DrawingTarget.cpp ImagePng.cpp
  LIBS vidora_markup stb)
