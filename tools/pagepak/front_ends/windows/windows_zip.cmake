# Writes the zip for Windows users: pagepak.exe, its manual as text with CR LF line ends
# (the man page this build installs, set by groff for 80 columns) and the licence.
#
#   cmake -DEXE=pagepak.exe -DMAN_PAGE=pagepak.1.gz -DLICENSE=LICENSE -DGZIP=gzip -DGROFF=groff -DWORK=DIR
#         -DFOLDER=NAME -DZIP=FILE -P windows_zip.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/${FOLDER})
execute_process(COMMAND ${GZIP} -dc ${MAN_PAGE} OUTPUT_FILE ${WORK}/pagepak.1 COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${GROFF} -man -Tascii -P-cbou -rLL=78n ${WORK}/pagepak.1
  OUTPUT_VARIABLE manual COMMAND_ERROR_IS_FATAL ANY)
file(READ ${LICENSE} licence)
foreach(text manual licence)
  string(REPLACE "\r\n" "\n" ${text} "${${text}}")
  string(REPLACE "\n" "\r\n" ${text} "${${text}}")
endforeach()
file(WRITE ${WORK}/${FOLDER}/pagepak.txt "${manual}")
file(WRITE ${WORK}/${FOLDER}/LICENSE.txt "${licence}")
file(COPY_FILE ${EXE} ${WORK}/${FOLDER}/pagepak.exe)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip --mtime=2026-12-25
    ${FOLDER}/pagepak.exe ${FOLDER}/pagepak.txt ${FOLDER}/LICENSE.txt
  WORKING_DIRECTORY ${WORK} COMMAND_ERROR_IS_FATAL ANY)
