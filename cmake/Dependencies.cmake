# Third-party libraries: Lua 5.2 and liblzma cross-built by scripts/setup,
# rapidxml and stb from Debian's headers, GoogleTest from Debian's sources.
foreach(lib lua5.2 lzma)
  if(NOT EXISTS "${VIDORA_DEPS_DIR}/lib/lib${lib}.a")
    message(FATAL_ERROR "lib${lib}.a is missing: run 'make setup'")
  endif()
endforeach()

add_library(lua52 STATIC IMPORTED GLOBAL)
set_target_properties(lua52 PROPERTIES
  IMPORTED_LOCATION "${VIDORA_DEPS_DIR}/lib/liblua5.2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${VIDORA_DEPS_DIR}/include/lua5.2")

add_library(lzma STATIC IMPORTED GLOBAL)
set_target_properties(lzma PROPERTIES
  IMPORTED_LOCATION "${VIDORA_DEPS_DIR}/lib/liblzma.a"
  INTERFACE_INCLUDE_DIRECTORIES "${VIDORA_DEPS_DIR}/include"
  INTERFACE_COMPILE_DEFINITIONS LZMA_API_STATIC)

# Header-only libraries from Debian, kept apart from the system headers of the
# build host: only these directories are added.
add_library(rapidxml INTERFACE)
target_include_directories(rapidxml SYSTEM INTERFACE /usr/include/rapidxml)
add_library(stb INTERFACE)
target_include_directories(stb SYSTEM INTERFACE /usr/include/stb)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
