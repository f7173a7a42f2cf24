# cmake -DRELEASE_FILE=release.json -DBUILD_DIR=build -DOUT=dir -P ReleaseData.cmake
# At build time, from the release file and its payload folder:
#   OUT/release.lua   the chunk put in front of the scripts: names, version,
#                     addresses, the install and removal list and the step
#                     counts (PayloadSize.cmake adds the size for the setup)
#   OUT/payload.txt   name, size and time of every file, so that packing runs
#                     again when a file changes
#   OUT/payload/      the listed files (hard links), the folder that is packed
#   OUT/ReleaseFacts.h the same for the tests, which take nothing from literals
# A file named in the release file but missing from the payload fails here,
# with its name. Outputs are rewritten only when they change.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/ReleaseFile.cmake")

# The steps each worker reports besides one for each operation: the install
# worker's running programs and its filter before and after the files; the
# removal worker's programs, registrations, install folder, registry,
# shortcuts and user data. Change them with the scripts' progress calls.
set(INSTALL_WORKER_STEPS 3)
set(REMOVAL_WORKER_STEPS 6)

function(lua_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

function(write_if_changed path content)
  file(WRITE "${path}.new" "${content}")
  file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
  file(REMOVE "${path}.new")
endfunction()

release_read("${RELEASE_FILE}")
release_payload_folder(payload "${BUILD_DIR}")
release_get(product product)
release_get(display_name displayName)
release_get(version version)
release_version_numbers(version_numbers "${version}")
release_get(publisher publisher)
release_get(about addresses about)
release_get(licence addresses licence)
release_get(main_program programs main)
release_get(uninstaller programs uninstaller)
release_get(video_filter programs videoFilter)
release_get_list(register register)
release_get_list(files files)
release_get_list(removed removed)

if(NOT IS_DIRECTORY "${payload}")
  release_fail("the payload folder ${payload} does not exist")
endif()
if(NOT files)
  release_fail("the list \"files\" is empty")
endif()

# Every listed file must be in the payload; the uninstaller is the build's own.
set(listing "")
foreach(name ${files})
  release_check_name("${name}")
  if(name STREQUAL uninstaller)
    release_fail("\"${name}\" is the uninstaller, which the build makes: leave it out of \"files\"")
  endif()
  if(NOT EXISTS "${payload}/${name}" OR IS_DIRECTORY "${payload}/${name}")
    release_fail("\"${name}\" is not in the payload folder ${payload}")
  endif()
  file(SIZE "${payload}/${name}" file_size)
  file(TIMESTAMP "${payload}/${name}" file_time "%s" UTC)
  string(APPEND listing "${name}\t${file_size}\t${file_time}\n")
endforeach()
foreach(name ${removed})
  release_check_name("${name}")
  if(name IN_LIST files)
    release_fail("\"${name}\" is both in \"files\" and in \"removed\"")
  endif()
endforeach()
# The programs the release names are among its files.
set(shipped ${files} "${uninstaller}")
string(JSON shortcut_total LENGTH "${RELEASE_JSON}" shortcuts)
set(shortcuts_lua "")
set(shortcut_targets)
if(shortcut_total GREATER 0)
  math(EXPR last "${shortcut_total} - 1")
  foreach(i RANGE ${last})
    release_get(folder shortcuts ${i} folder)
    release_get(name shortcuts ${i} name)
    release_get(target shortcuts ${i} target)
    if(NOT folder MATCHES "^(startMenu|desktop)$")
      release_fail("shortcut \"${name}\": the folder is \"startMenu\" or \"desktop\", not \"${folder}\"")
    endif()
    list(APPEND shortcut_targets "${target}")
    lua_string(folder_lua "${folder}")
    lua_string(name_lua "${name}")
    string(REPLACE "/" "\\" target "${target}")
    lua_string(target_lua "${target}")
    string(APPEND shortcuts_lua "        {folder = ${folder_lua}, name = ${name_lua}, target = ${target_lua}},\n")
  endforeach()
endif()
foreach(name ${main_program} ${video_filter} ${register} ${shortcut_targets})
  if(NOT name IN_LIST shipped)
    release_fail("\"${name}\" is named as a program but is not in \"files\"")
  endif()
endforeach()

# Operations in list order: 1 extracts a file, 0 creates a folder, each
# folder just before the first file in it.
lua_string(uninstaller_lua "${uninstaller}")
set(operations_lua "        {1, ${uninstaller_lua}},\n")
set(operation_count 1)
set(folders)
foreach(name ${files})
  string(REPLACE "/" ";" parts "${name}")
  list(POP_BACK parts)
  set(folder "")
  foreach(part ${parts})
    if(folder STREQUAL "")
      set(folder "${part}")
    else()
      set(folder "${folder}\\${part}")
    endif()
    if(NOT folder IN_LIST folders)
      list(APPEND folders "${folder}")
      lua_string(folder_lua "${folder}")
      string(APPEND operations_lua "        {0, ${folder_lua}},\n")
      math(EXPR operation_count "${operation_count} + 1")
    endif()
  endforeach()
  string(REPLACE "/" "\\" windows_name "${name}")
  lua_string(name_lua "${windows_name}")
  string(APPEND operations_lua "        {1, ${name_lua}},\n")
  math(EXPR operation_count "${operation_count} + 1")
endforeach()

function(lua_list out)
  set(text "")
  foreach(item ${ARGN})
    string(REPLACE "/" "\\" item "${item}")
    lua_string(item_lua "${item}")
    string(APPEND text "${item_lua}, ")
  endforeach()
  string(REGEX REPLACE ", $" "" text "${text}")
  set(${out} "{${text}}" PARENT_SCOPE)
endfunction()
lua_list(register_lua ${register})
lua_list(removed_lua ${removed})

math(EXPR install_steps "${operation_count} + ${INSTALL_WORKER_STEPS}")
math(EXPR removal_steps "${operation_count} + ${REMOVAL_WORKER_STEPS}")
foreach(field product display_name version publisher about licence main_program uninstaller video_filter)
  lua_string(${field}_lua "${${field}}")
endforeach()

get_filename_component(release_name "${RELEASE_FILE}" NAME)
write_if_changed("${OUT}/release.lua" "-- This release, generated by the build from ${release_name}
-- and its payload folder: change the release file, not this.
local release = {
    product = ${product_lua},
    displayName = ${display_name_lua},
    version = ${version_lua},
    publisher = ${publisher_lua},
    aboutAddress = ${about_lua},
    licenceAddress = ${licence_lua},
    program = ${main_program_lua},
    uninstaller = ${uninstaller_lua},
    videoFilter = ${video_filter_lua},
    -- Registered with regsvr32, and unregistered on removal.
    comServers = ${register_lua},
    shortcuts = {
${shortcuts_lua}    },
    -- {kind, name}: 1 extracts that payload entry to the same path below the
    -- install folder, 0 creates that folder.
    operations = {
${operations_lua}    },
    -- Files earlier releases installed and this one does not.
    removed = ${removed_lua},
    installSteps = ${install_steps},
    removalSteps = ${removal_steps},
}
")
write_if_changed("${OUT}/payload.txt" "${listing}")

# The installed files in install order, as wide C++ literals.
function(cpp_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "L\"${text}\"" PARENT_SCOPE)
endfunction()
set(installed_cpp "")
foreach(name "${uninstaller}" ${files})
  string(REPLACE "/" "\\" name "${name}")
  cpp_string(name_cpp "${name}")
  string(APPEND installed_cpp "    ${name_cpp},\n")
endforeach()
foreach(field product version publisher about main_program uninstaller)
  cpp_string(${field}_cpp "${${field}}")
endforeach()
write_if_changed("${OUT}/ReleaseFacts.h" "#pragma once
// Generated by the build from ${release_name} and its payload folder.
namespace ReleaseFacts {
inline constexpr const wchar_t* kProduct = ${product_cpp};
inline constexpr const wchar_t* kVersion = ${version_cpp};
inline constexpr const wchar_t* kPublisher = ${publisher_cpp};
inline constexpr const wchar_t* kAboutAddress = ${about_cpp};
inline constexpr const wchar_t* kProgram = ${main_program_cpp};
inline constexpr const wchar_t* kUninstaller = ${uninstaller_cpp};
inline constexpr int kInstallSteps = ${install_steps};
inline constexpr int kRemovalSteps = ${removal_steps};
// Every file the setup installs, in the order it writes them.
inline constexpr const wchar_t* kInstalledFiles[] = {
${installed_cpp}};
} // namespace ReleaseFacts
")

# The packed folder mirrors the listed files; a file is linked again only
# when its size or time changed, so a build that changes nothing leaves it be.
set(staged "${OUT}/payload")
file(GLOB_RECURSE present RELATIVE "${staged}" "${staged}/*")
foreach(name ${present})
  if(NOT name IN_LIST files AND NOT name STREQUAL uninstaller)
    file(REMOVE "${staged}/${name}")
  endif()
endforeach()
foreach(name ${files})
  set(source "${payload}/${name}")
  set(target "${staged}/${name}")
  if(EXISTS "${target}")
    file(SIZE "${source}" a)
    file(SIZE "${target}" b)
    file(TIMESTAMP "${source}" ta "%s" UTC)
    file(TIMESTAMP "${target}" tb "%s" UTC)
    if(a EQUAL b AND ta STREQUAL tb)
      continue()
    endif()
    file(REMOVE "${target}")
  endif()
  get_filename_component(folder "${target}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(CREATE_LINK "${source}" "${target}" COPY_ON_ERROR)
endforeach()
