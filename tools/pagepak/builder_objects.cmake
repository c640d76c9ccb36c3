# The builder library built again by a compiler CMake does not drive (mingw-w64 for
# pagepak.exe, clang for WebAssembly for the maker page).
#
# pagepak_builder_inputs: what such a build compiles and embeds. Sets the first variable to
# the sources (the builder library's, those that embed the viewers, the front end's, then the
# format's but file_bytes.cpp, whose mmap neither has; LEAVE_OUT a regular expression for
# more to leave out), the second to the definitions that the Linux build gives single
# sources, and the third to the embedded files: the viewers this tree builds.
#
#   pagepak_builder_inputs(<sources> <definitions> <embedded> FRONT_END <sources...> [LEAVE_OUT <regex>])
function(pagepak_builder_inputs sources_variable definitions_variable embedded_variable)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "LEAVE_OUT" "FRONT_END")
  set(sources)
  foreach(source IN LISTS PAGEPAK_BUILDER_SOURCES)
    if(IS_ABSOLUTE ${source})
      list(APPEND sources ${source})
    else()
      list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endif()
  endforeach()
  pagepak_sources_of(format_sources pagepak_format)
  list(FILTER format_sources EXCLUDE REGEX "/file_bytes\\.cpp$")
  list(APPEND sources
    ${CMAKE_CURRENT_SOURCE_DIR}/carried/embedded_viewer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/carried/dos_viewer_image.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/carried/web_page_template.cpp
    ${arg_FRONT_END}
    ${format_sources})
  if(arg_LEAVE_OUT)
    list(FILTER sources EXCLUDE REGEX "${arg_LEAVE_OUT}")
  endif()

  set(definitions
    "-DPAGEPAK_BUG_REPORT_URL=\"${PAGEPAK_BUG_REPORT_URL}\""
    "-DPAGEPAK_VERSION=\"${PROJECT_VERSION}\""
    "-DPAGEPAK_COPYRIGHT=\"${PAGEPAK_COPYRIGHT}\""
    "-DPAGEPAK_NATIVE_VIEWER=\"${PAGEPAK_EMBEDDED_VIEWER}\"")
  set(embedded ${PAGEPAK_EMBEDDED_VIEWER})
  if(PAGEPAK_WINDOWS)
    list(APPEND definitions "-DPAGEPAK_WINDOWS_VIEWER=\"${PAGEPAK_WINDOWS_VIEWER}\"")
    list(APPEND embedded ${PAGEPAK_WINDOWS_VIEWER})
  endif()
  if(PAGEPAK_DOS)
    list(APPEND definitions "-DPAGEPAK_DOS_VIEWER_IMAGE=\"${PAGEPAK_DOS_IMAGE}\"")
    list(APPEND embedded ${PAGEPAK_DOS_IMAGE})
  endif()
  if(TARGET web_page_template)
    list(APPEND definitions "-DPAGEPAK_WEB_TEMPLATE=\"${PAGEPAK_WEB_TEMPLATE}\"")
    list(APPEND embedded ${PAGEPAK_WEB_TEMPLATE})
  endif()
  set(${sources_variable} ${sources} PARENT_SCOPE)
  set(${definitions_variable} ${definitions} PARENT_SCOPE)
  set(${embedded_variable} ${embedded} PARENT_SCOPE)
endfunction()

# pagepak_builder_objects: the sources compiled, one object a source under
# OUT/objects, named after its path; the sources that embed the viewers depend on the
# embedded files too. Sets the variable named first to the objects.
#
#   pagepak_builder_objects(<objects variable> OUT <folder> SUFFIX <.o or .obj> WHAT <for whom>
#     RULES <the calling .cmake> COMPILER <program> FLAGS <flags...> SOURCES <sources...>
#     EMBEDDED <files...>)
function(pagepak_builder_objects objects_variable)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUT;SUFFIX;WHAT;RULES;COMPILER" "FLAGS;SOURCES;EMBEDDED")
  # Made here: a custom command's output folder exists only where the generator makes it.
  file(MAKE_DIRECTORY ${arg_OUT}/objects)
  set(objects)
  foreach(source IN LISTS arg_SOURCES)
    if(source MATCHES "^${PROJECT_BINARY_DIR}/")
      file(RELATIVE_PATH relative ${PROJECT_BINARY_DIR} ${source})
    else()
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    endif()
    string(REPLACE "/" "_" object ${relative})
    set(object ${arg_OUT}/objects/${object}${arg_SUFFIX})
    set(embedded)
    if(source MATCHES "/(embedded_viewer|dos_viewer_image|web_page_template)\\.cpp$")
      set(embedded ${arg_EMBEDDED})
    endif()
    add_custom_command(OUTPUT ${object}
      COMMAND ${arg_COMPILER} ${arg_FLAGS}
        -I${PROJECT_SOURCE_DIR}/src -I${CMAKE_CURRENT_SOURCE_DIR} -MD -MF ${object}.d -c ${source} -o ${object}
      DEPENDS ${source} ${embedded} ${arg_RULES}
      DEPFILE ${object}.d
      COMMENT "Compiling ${relative} for ${arg_WHAT}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()
  set(${objects_variable} ${objects} PARENT_SCOPE)
endfunction()
