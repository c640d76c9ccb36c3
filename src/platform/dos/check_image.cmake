# Checks the flat DOS viewer image: it must end exactly where the linker put the first
# line record, so that nothing lies behind the code where the builder appends the records.
execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot read the symbols of ${ELF}")
endif()
if(NOT symbols MATCHES "([0-9a-fA-F]+) [A-Za-z] dosFirstRecord\n")
  message(FATAL_ERROR "${ELF} has no dosFirstRecord symbol")
endif()
math(EXPR first_record "0x${CMAKE_MATCH_1} - 0x100")
file(SIZE ${IMAGE} size)
if(NOT size EQUAL first_record)
  message(FATAL_ERROR "${IMAGE} is ${size} bytes but its first record lies at image offset ${first_record}: "
                      "something was placed behind the code")
endif()
