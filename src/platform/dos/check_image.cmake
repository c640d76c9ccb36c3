# Checks the flat DOS viewer image before it replaces the previous one:
# - it must end exactly where the linker put the first line record, so that nothing lies
#   behind the code where the builder appends the records;
# - its code must hold no 32-bit call or return. near_calls.sh rewrote the compiler's, but
#   one written by hand (the entry code, inline assembly) would push or pop a 4-byte return
#   address where the other side takes 2, which works until the stack is read.
#
#   cmake -DNM=... -DOBJDUMP=... -DELF=viewer.elf -DIMAGE=viewer.bin -P check_image.cmake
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

# Disassembled as the processor runs it, in real mode. The operand-size prefix 66h is what
# makes a call or return 32-bit there; objdump does not always show it in the mnemonic
# ("call *%eax" for 66h FFh D0h), so the bytes decide.
execute_process(COMMAND ${OBJDUMP} -d -m i8086 ${ELF} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot disassemble ${ELF}")
endif()
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(prefixes "26|2e|36|3e|64|65|66|67|f0|f2|f3")
set(wide_transfers "")
set(instructions 0)
foreach(line IN LISTS lines)
  # "  2a1:	66 e8 30 fc ff ff    	calll  ..."; a long instruction's further bytes come on a
  # line of their own, without a mnemonic.
  if(NOT line MATCHES "^ *[0-9a-f]+:\t([0-9a-f ]+)\t(.*)$")
    continue()
  endif()
  set(bytes "${CMAKE_MATCH_1}")
  set(instruction "${CMAKE_MATCH_2}")
  math(EXPR instructions "${instructions} + 1")
  if(bytes MATCHES "^((${prefixes}) )*66 "
     AND instruction MATCHES "^((data32|addr32|[c-gs]s|lock|repn?z?) +)*(l?call|l?ret|iret)[lw]?( |$)")
    string(APPEND wide_transfers "\n  ${line}")
  endif()
endforeach()
if(instructions EQUAL 0)
  message(FATAL_ERROR "objdump found no code in ${ELF}")
endif()
if(NOT wide_transfers STREQUAL "")
  message(FATAL_ERROR "${ELF} holds 32-bit calls or returns, which do not pair with the 16-bit "
                      "ones of the rest of the code:${wide_transfers}")
endif()
