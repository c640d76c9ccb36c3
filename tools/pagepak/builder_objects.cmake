# The builder library built again by a compiler CMake does not drive (mingw-w64 for
# pagepak.exe, clang for WebAssembly for the maker page), each source on its own
# (pagepak_compile_each).

# The sources that embed the carried viewers, which depend on the embedded files too.
set(PAGEPAK_CARRIED_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/carried/embedded_viewer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/carried/dos_viewer_image.cpp ${CMAKE_CURRENT_SOURCE_DIR}/carried/web_page_template.cpp)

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
    ${PAGEPAK_CARRIED_SOURCES}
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
