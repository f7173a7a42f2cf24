# Settings shared by every target of the project's own code.
function(vidora_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  target_compile_definitions(${target} PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++ $<$<CONFIG:Release>:-s>)
  # Sections aligned in the file as in memory: Wine then maps an image instead
  # of reading it whole, which matters for the setup's large resource section.
  target_link_options(${target} PRIVATE -Wl,--file-alignment,4096)
endfunction()

# Packs folders into a packed archive with the host's lzpack.
#   vidora_pack(OUTPUT file.lz DIRS dir... [DEPENDS target-or-file...] [OPTIONS lzpack-options...])
function(vidora_pack)
  cmake_parse_arguments(P "" "OUTPUT" "DIRS;DEPENDS;OPTIONS" ${ARGN})
  set(inputs)
  foreach(dir ${P_DIRS})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${dir}/*")
    list(APPEND inputs ${files})
  endforeach()
  add_custom_command(OUTPUT "${P_OUTPUT}"
    COMMAND "${LZPACK}" pack "${P_OUTPUT}" ${P_DIRS} ${P_OPTIONS}
    DEPENDS "${LZPACK}" ${inputs} ${P_DEPENDS}
    COMMENT "Packing ${P_OUTPUT}"
    VERBATIM)
endfunction()

# Renders skin pictures from SVG with rsvg-convert, each at 1x and for
# screens at 125, 150 and 200 percent, which windows pick by their DPI:
# "name.png", "name@1.25x.png", "name@1.5x.png", "name@2x.png".
#   vidora_render_skin(OUTPUT_DIR dir SVGS file... [DEPENDS file...] RESULT variable)
function(vidora_render_skin)
  cmake_parse_arguments(R "" "OUTPUT_DIR;RESULT" "SVGS;DEPENDS" ${ARGN})
  set(pngs)
  foreach(svg ${R_SVGS})
    get_filename_component(name "${svg}" NAME_WE)
    foreach(zoom 1 1.25 1.5 2)
      if(zoom STREQUAL "1")
        set(png "${R_OUTPUT_DIR}/${name}.png")
      else()
        set(png "${R_OUTPUT_DIR}/${name}@${zoom}x.png")
      endif()
      add_custom_command(OUTPUT "${png}"
        COMMAND "${RSVG_CONVERT}" --zoom=${zoom} --format=png --output "${png}" "${svg}"
        DEPENDS "${svg}" ${R_DEPENDS}
        COMMENT "Rendering ${name}.png at ${zoom}x"
        VERBATIM)
      list(APPEND pngs "${png}")
    endforeach()
  endforeach()
  set(${R_RESULT} ${pngs} PARENT_SCOPE)
endfunction()

# Host path as a Windows path under Wine's Z: drive (forward slashes are
# valid separators there), for tests that read build-time fixtures.
function(vidora_wine_path out path)
  set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

# A script as it is packed: the shared prelude, then CHUNKS, then SOURCE.
#   vidora_script(OUTPUT built.lua SOURCE script.lua [CHUNKS file...])
function(vidora_script)
  cmake_parse_arguments(S "" "OUTPUT;SOURCE" "CHUNKS" ${ARGN})
  set(parts "${CMAKE_SOURCE_DIR}/resources/Prelude.lua" ${S_CHUNKS} "${S_SOURCE}")
  string(JOIN "|" parts_arg ${parts})
  set(joiner "${CMAKE_SOURCE_DIR}/cmake/JoinScripts.cmake")
  add_custom_command(OUTPUT "${S_OUTPUT}"
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${S_OUTPUT}" "-DPARTS=${parts_arg}" -P "${joiner}"
    DEPENDS ${parts} "${joiner}"
    COMMENT "Joining ${S_OUTPUT}"
    VERBATIM)
endfunction()
