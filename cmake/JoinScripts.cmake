# cmake -DOUTPUT=file -DPARTS=a|b|c -P JoinScripts.cmake
# Writes the parts one after the other into OUTPUT, each ending with a line
# feed.
string(REPLACE "|" ";" parts "${PARTS}")
set(text "")
foreach(part ${parts})
  file(READ "${part}" content)
  if(NOT content MATCHES "\n$")
    string(APPEND content "\n")
  endif()
  string(APPEND text "${content}")
endforeach()
file(WRITE "${OUTPUT}" "${text}")
