# The builder library's sources compiled by a compiler CMake does not drive (mingw-w64 for
# pagepak.exe, clang for WebAssembly for the maker page): one object a source under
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
