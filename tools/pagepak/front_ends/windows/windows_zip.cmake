# Writes the zip for Windows users: pagepak.exe, the maker page where it is built, the
# Windows manual, pagepak's licence and the other projects' licences, the texts with CR LF
# line ends.
#
#   cmake -DEXE=pagepak.exe [-DPAGE=pagepak.html] -DMANUAL=docs/windows.txt -DLICENSE=LICENSE
#         -DTHIRD_PARTY=THIRD-PARTY.txt [-DPLACEHOLDERS=TEXT] -DWORK=DIR -DFOLDER=NAME -DZIP=FILE
#         -P windows_zip.cmake
if(PLACEHOLDERS)
  message(WARNING "This zip carries placeholders (the maintainer, the bug address): ${PLACEHOLDERS}")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/${FOLDER})
set(members)
foreach(pair IN ITEMS "MANUAL;pagepak.txt" "LICENSE;LICENSE.txt" "THIRD_PARTY;THIRD-PARTY.txt")
  list(GET pair 0 source)
  list(GET pair 1 name)
  file(READ ${${source}} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${WORK}/${FOLDER}/${name} "${text}")
  list(APPEND members ${FOLDER}/${name})
endforeach()
file(COPY_FILE ${EXE} ${WORK}/${FOLDER}/pagepak.exe)
list(PREPEND members ${FOLDER}/pagepak.exe)
if(PAGE)
  file(COPY_FILE ${PAGE} ${WORK}/${FOLDER}/pagepak.html)
  list(INSERT members 1 ${FOLDER}/pagepak.html)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip --mtime=2026-12-25 ${members}
  WORKING_DIRECTORY ${WORK} COMMAND_ERROR_IS_FATAL ANY)
