# Writes COUNT files of SIZE named f<n>.bin into DIR with GENDATA, a thousand
# per call, since all of them would not fit on one command line.
#   cmake -DGENDATA=... -DDIR=... -DCOUNT=... -DSIZE=... -P MakeFiles.cmake
file(REMOVE_RECURSE "${DIR}")
math(EXPR last "10000 + ${COUNT} - 1")
set(batch)
foreach(i RANGE 10000 ${last})
  list(APPEND batch "f${i}.bin:binary:${SIZE}")
  list(LENGTH batch n)
  if(n EQUAL 1000 OR i EQUAL last)
    execute_process(COMMAND "${GENDATA}" "${DIR}" ${batch} COMMAND_ERROR_IS_FATAL ANY)
    set(batch)
  endif()
endforeach()
