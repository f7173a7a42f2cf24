# Reading the release file (release/vidora.json and the like). Every function
# fails the build naming the release file and what is wrong with it.
# RELEASE_FILE is the file's path, RELEASE_JSON its text.

function(release_fail text)
  message(FATAL_ERROR "${RELEASE_FILE}: ${text}")
endfunction()

function(release_read path)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "no release file ${path}")
  endif()
  file(READ "${path}" json)
  string(JSON type ERROR_VARIABLE error TYPE "${json}")
  if(error OR NOT type STREQUAL "OBJECT")
    message(FATAL_ERROR "${path}: not a JSON object ${error}")
  endif()
  set(RELEASE_FILE "${path}" PARENT_SCOPE)
  set(RELEASE_JSON "${json}" PARENT_SCOPE)
endfunction()

# release_get(out field...): a text field, required.
function(release_get out)
  string(JSON value ERROR_VARIABLE error GET "${RELEASE_JSON}" ${ARGN})
  string(JOIN "." field ${ARGN})
  if(error OR value STREQUAL "")
    release_fail("the field \"${field}\" is missing or empty")
  endif()
  if(value MATCHES "[;\n]")
    release_fail("the field \"${field}\" holds a semicolon or a line break")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# release_get_list(out field...): the texts of an array field (may be empty).
function(release_get_list out)
  string(JOIN "." field ${ARGN})
  string(JSON count ERROR_VARIABLE error LENGTH "${RELEASE_JSON}" ${ARGN})
  if(error)
    release_fail("the list \"${field}\" is missing")
  endif()
  set(items)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      release_get(item ${ARGN} ${i})
      list(APPEND items "${item}")
    endforeach()
  endif()
  set(${out} "${items}" PARENT_SCOPE)
endfunction()

# The version as four numbers for VERSIONINFO: 1 to 4 dotted parts of 0 to
# 65535, missing parts 0.
function(release_version_numbers out version)
  if(NOT version MATCHES "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?$")
    release_fail("the version \"${version}\" is not 1 to 4 dotted numbers")
  endif()
  string(REPLACE "." ";" parts "${version}")
  list(LENGTH parts count)
  while(count LESS 4)
    list(APPEND parts 0)
    math(EXPR count "${count} + 1")
  endwhile()
  foreach(part ${parts})
    if(part GREATER 65535)
      release_fail("the version part ${part} is larger than 65535")
    endif()
  endforeach()
  string(JOIN "," numbers ${parts})
  set(${out} "${numbers}" PARENT_SCOPE)
endfunction()

# A payload name is relative, with "/" between folders, and stays inside the
# install folder.
function(release_check_name name)
  if(name MATCHES "^/|\\\\|:|\"|(^|/)\\.\\.?(/|$)|//|/$|[<>|?*]")
    release_fail("\"${name}\" is not a relative file name with \"/\" between folders")
  endif()
endfunction()

# The payload folder: "${build}" stands for the build tree, a relative folder
# is taken from the release file's folder.
function(release_payload_folder out build_dir)
  release_get(payload payload)
  string(REPLACE "\${build}" "${build_dir}" payload "${payload}")
  get_filename_component(base "${RELEASE_FILE}" DIRECTORY)
  get_filename_component(payload "${payload}" ABSOLUTE BASE_DIR "${base}")
  set(${out} "${payload}" PARENT_SCOPE)
endfunction()
