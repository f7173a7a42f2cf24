# cmake -DFOLDER=staged-payload -DOUT=size.lua -P PayloadSize.cmake
# The setup's chunk with what the packed payload (the listed files and the
# uninstaller) takes on disk, in KB, as the program list shows it. Made once
# the uninstaller is built, which the release chunk inside it cannot know.
file(GLOB_RECURSE files "${FOLDER}/*")
set(size 0)
foreach(file ${files})
  file(SIZE "${file}" file_size)
  math(EXPR size "${size} + ${file_size}")
endforeach()
math(EXPR size_kb "(${size} + 1023) / 1024")
file(WRITE "${OUT}" "release.estimatedSize = ${size_kb}\n")
