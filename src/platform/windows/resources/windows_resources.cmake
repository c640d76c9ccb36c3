# pagepak_windows_resources: the resources every pagepak Windows program carries, compiled
# by windres into an object to link in: a VERSIONINFO (product, version, description,
# copyright), an application manifest (Windows 10 and 11, run as the invoker, long paths,
# UTF-8 as the active code page) and the icon.
#
#   pagepak_windows_resources(<object variable>
#     NAME <program's name, e.g. pagepak-viewer>
#     DESCRIPTION <FileDescription text>
#     [DESCRIPTION_FIELD <UTF-16 units, its zero included>])
#
# sets <object variable> to the object file. With DESCRIPTION_FIELD, the FileDescription
# value is exactly that many units, the text padded with blanks: room that a program can
# later fill without moving anything outside the version resource (the builder puts each
# document's title there and shortens the resource to fit it).
set(PAGEPAK_WINDOWS_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR})
find_program(PAGEPAK_MINGW_WINDRES x86_64-w64-mingw32-windres REQUIRED)

function(pagepak_windows_resources object_variable)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME;DESCRIPTION;DESCRIPTION_FIELD" "")
  if(NOT arg_NAME OR NOT arg_DESCRIPTION)
    message(FATAL_ERROR "pagepak_windows_resources needs NAME and DESCRIPTION")
  endif()
  set(source_dir ${PAGEPAK_WINDOWS_RESOURCES_DIR})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}_resources)

  set(rc_name ${arg_NAME})
  set(rc_product pagepak)
  set(rc_version ${PROJECT_VERSION})
  set(rc_version_dots ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  set(rc_version_commas ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
  set(rc_copyright ${PAGEPAK_COPYRIGHT})
  set(rc_description ${arg_DESCRIPTION})
  if(arg_DESCRIPTION_FIELD)
    string(LENGTH "${rc_description}" length)
    math(EXPR blanks "${arg_DESCRIPTION_FIELD} - 1 - ${length}")
    if(blanks LESS 0)
      message(FATAL_ERROR "pagepak_windows_resources: '${rc_description}' is longer than its field")
    endif()
    string(REPEAT " " ${blanks} padding)
    string(APPEND rc_description "${padding}")
  endif()
  foreach(text IN ITEMS "${rc_name}" "${arg_DESCRIPTION}" "${rc_copyright}")
    if(text MATCHES "[\"\\\\<>&]")
      message(FATAL_ERROR "pagepak_windows_resources: '${text}' would need quoting in the .rc file or the manifest")
    endif()
  endforeach()

  # The manifest without its layout and comments: it is carried byte for byte.
  configure_file(${source_dir}/program.manifest.in ${out}.manifest.full @ONLY)
  file(READ ${out}.manifest.full manifest)
  string(REGEX REPLACE "<!--([^-]|-[^-])*-->" "" manifest "${manifest}")
  string(REGEX REPLACE "\n[ \n]*" "" manifest "${manifest}")
  file(CONFIGURE OUTPUT ${out}.manifest CONTENT "${manifest}" @ONLY)
  set(rc_manifest ${out}.manifest)
  set(rc_icon ${source_dir}/pagepak.ico)
  configure_file(${source_dir}/program.rc.in ${out}.rc @ONLY)

  # The preprocessor is named so that windres does not depend on which mingw-w64 gcc the
  # system's alternatives make x86_64-w64-mingw32-gcc.
  add_custom_command(OUTPUT ${out}.o
    COMMAND ${PAGEPAK_MINGW_WINDRES} --preprocessor=${PAGEPAK_MINGW_CC} --preprocessor-arg=-E
      --preprocessor-arg=-xc-header --preprocessor-arg=-DRC_INVOKED -O coff -i ${out}.rc -o ${out}.o
    DEPENDS ${out}.rc ${out}.manifest ${rc_icon} ${source_dir}/windows_resources.cmake
    COMMENT "Compiling the resources of ${arg_NAME}"
    VERBATIM)
  set(${object_variable} ${out}.o PARENT_SCOPE)
endfunction()
