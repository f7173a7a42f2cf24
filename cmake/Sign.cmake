# cmake -DIN=program -DOUT=signed [-DPKCS12=key.p12 -DTIMESTAMP_URL=url -DNAME=text -DURL=address] -P Sign.cmake
# Copies IN to OUT, signed with Authenticode through osslsigncode when
# PKCS12 is given; its password comes from the environment variable
# SIGN_PKCS12_PASSWORD and reaches osslsigncode through a file only this
# user can read, never on a command line.
get_filename_component(folder "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
if(PKCS12 STREQUAL "")
  file(COPY_FILE "${IN}" "${OUT}")
  return()
endif()
find_program(OSSLSIGNCODE osslsigncode REQUIRED)
set(password_file "${OUT}.pass")
file(REMOVE "${password_file}")
file(TOUCH "${password_file}")
file(CHMOD "${password_file}" PERMISSIONS OWNER_READ OWNER_WRITE)
file(WRITE "${password_file}" "$ENV{SIGN_PKCS12_PASSWORD}")
set(timestamp)
if(NOT TIMESTAMP_URL STREQUAL "")
  set(timestamp -ts "${TIMESTAMP_URL}")
endif()
file(REMOVE "${OUT}.signing")
execute_process(COMMAND "${OSSLSIGNCODE}" sign -pkcs12 "${PKCS12}" -readpass "${password_file}"
    -h sha256 -n "${NAME}" -i "${URL}" ${timestamp} -in "${IN}" -out "${OUT}.signing"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE "${password_file}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "signing ${IN} failed: ${output}")
endif()
file(RENAME "${OUT}.signing" "${OUT}")
