# Compiles each core source with the DOS flags (no link) and fails on the first error.
file(MAKE_DIRECTORY ${OUT})
foreach(source IN LISTS SOURCES)
  get_filename_component(name ${source} NAME_WE)
  execute_process(
    COMMAND ${COMPILER} ${FLAGS} -I${SOURCE_DIR}/src -c ${source} -o ${OUT}/${name}.o
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${source} does not compile for real mode")
  endif()
endforeach()
