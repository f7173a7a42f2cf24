# The loader side of the markup subsystem: setters, creators and layouts, and
# the style classes drawn into memory surfaces from a fixture style archive.
find_program(CONVERT convert REQUIRED)

# Solid and stacked test images, then the fixture styles and images packed
# as a style archive.
set(style_images "${CMAKE_CURRENT_BINARY_DIR}/style_images")
set(style_archive "${CMAKE_CURRENT_BINARY_DIR}/style_fixture.lz")
file(GLOB style_fixtures CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/StyleFixtures/*.xml")
set(solid_colours red=\#ff0000 green=\#00ff00 blue=\#0000ff gray=\#808080 cyan=\#00ffff magenta=\#ff00ff
  yellow=\#ffff00 white=\#ffffff)
set(solid_commands)
foreach(pair ${solid_colours})
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 name)
  list(GET parts 1 colour)
  list(APPEND solid_commands COMMAND "${CONVERT}" -size 10x10 "xc:${colour}" "PNG32:${style_images}/${name}.png")
endforeach()
add_custom_command(OUTPUT "${style_archive}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${style_images}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${style_images}"
  ${solid_commands}
  COMMAND "${CONVERT}" -size 10x25 xc:\#110000 xc:\#220000 xc:\#330000 xc:\#440000 -append
    "PNG32:${style_images}/strip4.png"
  COMMAND "${CONVERT}" -size 10x20 xc:\#000011 xc:\#000022 xc:\#000033 xc:\#000044 xc:\#000055 xc:\#000066
    xc:\#000077 xc:\#000088 -append "PNG32:${style_images}/strip8.png"
  COMMAND "${LZPACK}" pack "${style_archive}" "${CMAKE_CURRENT_SOURCE_DIR}/StyleFixtures" "${style_images}"
  DEPENDS "${LZPACK}" ${style_fixtures}
  COMMENT "Packing the style fixture archive"
  VERBATIM)
add_custom_target(markup_style_fixture DEPENDS "${style_archive}")

vidora_wine_path(style_archive_win "${style_archive}")
vidora_wine_path(loader_packed_win "${VIDORA_BUILD_DIR}/resources")

vidora_test(markup_loader_tests
  SOURCES LoaderSetterTest.cpp LoaderLayoutTest.cpp LoaderMainFrameTest.cpp LoaderFileSystem.cpp
  LIBS vidora_markup
  DEPENDS vidora_resources)
target_include_directories(markup_loader_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests/ui")
target_compile_definitions(markup_loader_tests PRIVATE PACKED_DIR=L"${loader_packed_win}")

vidora_test(markup_style_tests
  SOURCES StyleDrawTest.cpp StyleCacheTest.cpp StyleSurface.cpp LoaderFileSystem.cpp
  LIBS vidora_markup
  DEPENDS markup_style_fixture)
target_include_directories(markup_style_tests PRIVATE "${CMAKE_SOURCE_DIR}/tests/ui")
target_compile_definitions(markup_style_tests PRIVATE STYLE_ARCHIVE=L"${style_archive_win}")

# Pictures of the setup window's pages, in build/<tree>/preview.
vidora_wine_path(preview_dir_win "${VIDORA_BUILD_DIR}/preview")
vidora_test(markup_preview
  SOURCES LoaderPreview.cpp LoaderPreviewPng.cpp LoaderFileSystem.cpp
  LIBS vidora_markup vidora_controls
  DEPENDS vidora_resources)
target_include_directories(markup_preview PRIVATE "${CMAKE_SOURCE_DIR}/tests/ui")
target_compile_definitions(markup_preview PRIVATE PACKED_DIR=L"${loader_packed_win}" PREVIEW_DIR=L"${preview_dir_win}")
