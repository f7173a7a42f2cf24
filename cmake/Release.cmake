# Releases: the setup and its uninstaller made from a release file and the
# payload folder it names. Scripts get the generated chunk (ReleaseData.cmake)
# after the prelude; every program gets version information from the file.
include("${CMAKE_CURRENT_LIST_DIR}/ReleaseFile.cmake")

# Quoted for a resource script string: no quotation marks or backslashes.
function(release_rc_text out text)
  string(REPLACE "\"" "\"\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# vidora_version_resource(TARGET t RELEASE file.json FILE_NAME name DESCRIPTION text [LIBRARY])
# Adds a VERSIONINFO resource to t from the release file, read when CMake
# configures (changing the file configures again).
function(vidora_version_resource)
  cmake_parse_arguments(V "LIBRARY" "TARGET;RELEASE;FILE_NAME;DESCRIPTION" "" ${ARGN})
  release_read("${V_RELEASE}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${V_RELEASE}")
  release_get(VERSION version)
  release_version_numbers(VERSION_NUMBERS "${VERSION}")
  release_get(publisher publisher)
  release_get(copyright copyright)
  release_get(product displayName)
  release_rc_text(PUBLISHER "${publisher}")
  release_rc_text(COPYRIGHT "${copyright}")
  release_rc_text(PRODUCT "${product}")
  release_rc_text(DESCRIPTION "${V_DESCRIPTION}")
  set(FILE_NAME "${V_FILE_NAME}")
  if(V_LIBRARY)
    set(FILE_TYPE 2) # VFT_DLL
  else()
    set(FILE_TYPE 1) # VFT_APP
  endif()
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${V_TARGET}-version.rc")
  configure_file("${CMAKE_SOURCE_DIR}/resources/VersionInfo.rc.in" "${rc}" @ONLY)
  target_sources(${V_TARGET} PRIVATE "${rc}")
endfunction()

# The signing settings of this tree, as a file that changes only when they
# do, so that programs are signed again after a change.
set(VIDORA_SIGN_PKCS12 "" CACHE FILEPATH "PKCS#12 file to sign releases with (password in SIGN_PKCS12_PASSWORD)")
set(VIDORA_SIGN_TIMESTAMP_URL "" CACHE STRING "timestamp server for release signatures")
set(VIDORA_SIGN_SETTINGS "${CMAKE_BINARY_DIR}/sign-settings.txt")
file(CONFIGURE OUTPUT "${VIDORA_SIGN_SETTINGS}" CONTENT "${VIDORA_SIGN_PKCS12}\n${VIDORA_SIGN_TIMESTAMP_URL}\n")

# vidora_sign(OUTPUT signed IN program DEPENDS target... [SIGN] [NAME text URL address])
# Copies IN to OUTPUT, signed with Authenticode when SIGN is given and a
# PKCS#12 file is set.
function(vidora_sign)
  cmake_parse_arguments(S "SIGN" "OUTPUT;IN;NAME;URL" "DEPENDS" ${ARGN})
  # Only what is signed depends on the signing settings, so that making a
  # signed release leaves the default build's programs alone.
  set(pkcs12 "")
  set(settings)
  if(S_SIGN)
    set(pkcs12 "${VIDORA_SIGN_PKCS12}")
    set(settings "${VIDORA_SIGN_SETTINGS}")
  endif()
  set(signer "${CMAKE_SOURCE_DIR}/cmake/Sign.cmake")
  add_custom_command(OUTPUT "${S_OUTPUT}"
    COMMAND ${CMAKE_COMMAND} "-DIN=${S_IN}" "-DOUT=${S_OUTPUT}" "-DPKCS12=${pkcs12}"
      "-DTIMESTAMP_URL=${VIDORA_SIGN_TIMESTAMP_URL}" "-DNAME=${S_NAME}" "-DURL=${S_URL}" -P "${signer}"
    DEPENDS "${S_IN}" ${S_DEPENDS} "${signer}" ${settings}
    COMMENT "Signing ${S_OUTPUT}"
    VERBATIM)
endfunction()

# vidora_release(RELEASE file.json OUT work-folder SETUP target SETUP_DIR folder
#                UNINSTALLER target UNINSTALLER_DIR folder RESOURCES target [RELEASE_ONLY])
# The uninstaller, the packed payload (the listed files and the uninstaller)
# and the setup of one release. RELEASE_ONLY keeps them out of the default
# build and signs them.
function(vidora_release)
  cmake_parse_arguments(R "RELEASE_ONLY" "RELEASE;OUT;SETUP;SETUP_DIR;UNINSTALLER;UNINSTALLER_DIR;RESOURCES" "" ${ARGN})
  set(out "${R_OUT}")
  set(shared "${VIDORA_BUILD_DIR}/resources")
  set(uninstall_shared "${shared}/uninstall")
  file(MAKE_DIRECTORY "${out}/uninstall" "${out}/payload")
  set(exclude)
  set(sign)
  if(R_RELEASE_ONLY)
    set(exclude EXCLUDE_FROM_ALL)
    set(sign SIGN)
  endif()
  release_read("${R_RELEASE}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${R_RELEASE}")
  release_get(uninstaller_name programs uninstaller)
  release_get(display_name displayName)
  release_get(product product)
  release_get(about addresses about)

  # What the release installs, from the release file and the payload folder.
  set(data_target ${R_SETUP}_release_data)
  add_custom_target(${data_target}
    COMMAND ${CMAKE_COMMAND} "-DRELEASE_FILE=${R_RELEASE}" "-DBUILD_DIR=${VIDORA_BUILD_DIR}" "-DOUT=${out}"
      -P "${CMAKE_SOURCE_DIR}/cmake/ReleaseData.cmake"
    BYPRODUCTS "${out}/release.lua" "${out}/payload.txt"
    COMMENT "Reading ${R_RELEASE} and its payload"
    VERBATIM)
  add_dependencies(${data_target} vidora_payload)
  set(chunk "${out}/release.lua")
  vidora_script(OUTPUT "${out}/UI.lua" SOURCE "${CMAKE_SOURCE_DIR}/resources/UI.lua"
    CHUNKS "${chunk}" "${out}/payload-size.lua")
  vidora_script(OUTPUT "${out}/LG.lua" SOURCE "${CMAKE_SOURCE_DIR}/resources/LG.lua" CHUNKS "${chunk}")
  vidora_script(OUTPUT "${out}/uninstall/UI.lua" SOURCE "${CMAKE_SOURCE_DIR}/uninstaller/UI.lua" CHUNKS "${chunk}")
  vidora_script(OUTPUT "${out}/uninstall/LG.lua" SOURCE "${CMAKE_SOURCE_DIR}/uninstaller/LG.lua" CHUNKS "${chunk}")

  # The uninstaller: the setup's engine with its own scripts and layout.
  set(SCRIPT_DIR "${out}/uninstall")
  set(PACKED_DIR "${uninstall_shared}")
  set(MANIFEST "${CMAKE_SOURCE_DIR}/resources/VidoraSetup.manifest")
  set(ICON "${shared}/vidora.ico")
  configure_file("${CMAKE_SOURCE_DIR}/uninstaller/Uninstaller.rc.in" "${out}/uninstall/Uninstaller.rc" @ONLY)
  set(uninstaller_files "${out}/uninstall/UI.lua" "${out}/uninstall/LG.lua" "${uninstall_shared}/frame.lz"
    "${uninstall_shared}/style.lz" "${MANIFEST}" "${ICON}")
  set_source_files_properties("${out}/uninstall/Uninstaller.rc" PROPERTIES OBJECT_DEPENDS "${uninstaller_files}")
  add_executable(${R_UNINSTALLER} WIN32 ${exclude} "${CMAKE_SOURCE_DIR}/uninstaller/UninstallerMain.cpp"
    "${out}/uninstall/Uninstaller.rc")
  vidora_target(${R_UNINSTALLER})
  target_link_options(${R_UNINSTALLER} PRIVATE -municode)
  target_link_libraries(${R_UNINSTALLER} PRIVATE vidora_setup_program)
  string(REGEX REPLACE "\\.exe$" "" uninstaller_base "${uninstaller_name}")
  set_target_properties(${R_UNINSTALLER} PROPERTIES OUTPUT_NAME "${uninstaller_base}"
    RUNTIME_OUTPUT_DIRECTORY "${R_UNINSTALLER_DIR}")
  add_dependencies(${R_UNINSTALLER} vidora_uninstaller_resources ${data_target})
  vidora_version_resource(TARGET ${R_UNINSTALLER} RELEASE "${R_RELEASE}" FILE_NAME "${uninstaller_name}"
    DESCRIPTION "${product}卸载程序")

  # The packed payload: the listed files and the (signed) uninstaller.
  set(staged_uninstaller "${out}/payload/${uninstaller_name}")
  vidora_sign(OUTPUT "${staged_uninstaller}" IN "$<TARGET_FILE:${R_UNINSTALLER}>" DEPENDS ${R_UNINSTALLER}
    NAME "${product}卸载程序" URL "${about}" ${sign})
  add_custom_command(OUTPUT "${out}/payload-size.lua"
    COMMAND ${CMAKE_COMMAND} "-DFOLDER=${out}/payload" "-DOUT=${out}/payload-size.lua"
      -P "${CMAKE_SOURCE_DIR}/cmake/PayloadSize.cmake"
    DEPENDS "${out}/payload.txt" "${staged_uninstaller}" "${CMAKE_SOURCE_DIR}/cmake/PayloadSize.cmake"
    VERBATIM)
  add_custom_command(OUTPUT "${out}/program.lz"
    COMMAND "${LZPACK}" pack "${out}/program.lz" "${out}/payload"
    DEPENDS "${LZPACK}" "${out}/payload.txt" "${staged_uninstaller}"
    COMMENT "Packing ${out}/program.lz"
    VERBATIM)
  set(resources_target ${R_RESOURCES})
  add_custom_target(${resources_target} DEPENDS "${out}/program.lz" "${out}/UI.lua" "${out}/LG.lua")
  add_dependencies(${resources_target} ${data_target} vidora_shared_resources)

  # The setup.
  set(SCRIPT_DIR "${out}")
  set(PACKED_DIR "${shared}")
  set(PROGRAM_ARCHIVE "${out}/program.lz")
  configure_file("${CMAKE_SOURCE_DIR}/resources/VidoraSetup.rc.in" "${out}/VidoraSetup.rc" @ONLY)
  set_source_files_properties("${out}/VidoraSetup.rc" PROPERTIES OBJECT_DEPENDS
    "${out}/UI.lua;${out}/LG.lua;${out}/program.lz;${shared}/frame.lz;${shared}/style.lz;${ICON};${MANIFEST}")
  add_executable(${R_SETUP} WIN32 ${exclude} "${CMAKE_SOURCE_DIR}/runtime/WinMain.cpp" "${out}/VidoraSetup.rc")
  vidora_target(${R_SETUP})
  target_link_options(${R_SETUP} PRIVATE -municode)
  target_link_libraries(${R_SETUP} PRIVATE vidora_setup_program)
  set_target_properties(${R_SETUP} PROPERTIES OUTPUT_NAME VidoraSetup RUNTIME_OUTPUT_DIRECTORY "${R_SETUP_DIR}")
  add_dependencies(${R_SETUP} ${resources_target})
  vidora_version_resource(TARGET ${R_SETUP} RELEASE "${R_RELEASE}" FILE_NAME "VidoraSetup.exe"
    DESCRIPTION "${display_name}安装程序")
endfunction()

# vidora_release_package(RELEASE file.json OUT folder)
# The target "release": the release's setup, signed when a PKCS#12 file is
# set (its uninstaller was signed before it was packed), as OUT/VidoraSetup.exe,
# and its package manifests in OUT/manifests.
function(vidora_release_package)
  cmake_parse_arguments(P "" "RELEASE;OUT" "" ${ARGN})
  set(work "${P_OUT}/work")
  vidora_release(RELEASE "${P_RELEASE}" OUT "${work}" RELEASE_ONLY
    SETUP release_setup SETUP_DIR "${work}" RESOURCES release_resources
    UNINSTALLER release_uninstaller UNINSTALLER_DIR "${work}/bin")
  release_read("${P_RELEASE}")
  release_get(id package identifier)
  release_get(display_name displayName)
  release_get(about addresses about)
  set(setup "${P_OUT}/VidoraSetup.exe")
  vidora_sign(OUTPUT "${setup}" IN "$<TARGET_FILE:release_setup>" DEPENDS release_setup SIGN
    NAME "${display_name}安装程序" URL "${about}")
  set(manifest "${P_OUT}/manifests/${id}.yaml")
  set(writer "${CMAKE_SOURCE_DIR}/cmake/Manifests.cmake")
  add_custom_command(OUTPUT "${manifest}"
    COMMAND ${CMAKE_COMMAND} "-DRELEASE_FILE=${P_RELEASE}" "-DSETUP=${setup}" "-DOUT=${P_OUT}/manifests" -P "${writer}"
    DEPENDS "${setup}" "${P_RELEASE}" "${writer}"
    COMMENT "Writing the package manifests"
    VERBATIM)
  add_custom_target(release DEPENDS "${setup}" "${manifest}")
endfunction()
