# Takes one fixture through the DOS viewer's own steps (g++ -m16 to assembly with its RTL
# dump, near_calls.sh, assembly, the link with the entry code and viewer.ld, objcopy, the
# image check) and judges the outcome. EXPECT is "accepted", or a text that the step which
# refuses the fixture must print.
#
#   cmake -DFIXTURE=... "-DEXPECT=..." -DWORK=DIR -DSOURCE_DIR=... -DCXX=... -DLD=... -DOBJCOPY=...
#         -DNM=... -DOBJDUMP=... "-DFLAGS=..." -P run_fixture.cmake
set(dos ${SOURCE_DIR}/src/platform/dos)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# run(STEP JUDGED COMMAND...): a step that fails ends the test, unless JUDGED says that its
# refusal is what the test is about.
function(run step judged)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(status EQUAL 0)
    return()
  endif()
  if(NOT judged)
    message(FATAL_ERROR "${step} failed, which the test does not expect:\n${out}")
  endif()
  if(EXPECT STREQUAL "accepted")
    message(FATAL_ERROR "${step} refused a fixture that should pass:\n${out}")
  endif()
  string(FIND "${out}" "${EXPECT}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${step} refused the fixture, but not with \"${EXPECT}\":\n${out}")
  endif()
  message(STATUS "${step} refused it, as it should:\n${out}")
  set(refused TRUE PARENT_SCOPE)
endfunction()

set(refused FALSE)
run("compiling the fixture" FALSE ${CXX} ${FLAGS} -fdump-rtl-expand=fixture.expand -S ${FIXTURE} -o fixture.s)
run("near_calls.sh" TRUE sh ${dos}/near_calls.sh fixture.s fixture.expand fixture.near.s)
if(refused)
  return()
endif()
run("assembling the fixture" FALSE ${CXX} -m16 -c fixture.near.s -o fixture.o)
run("assembling the entry code" FALSE ${CXX} -m16 -I${SOURCE_DIR}/src -c ${dos}/entry.S -o entry.o)
run("linking" FALSE ${LD} -m elf_i386 --gc-sections --no-warn-rwx-segments -T ${dos}/viewer.ld
    -o viewer.elf entry.o fixture.o)
run("objcopy" FALSE ${OBJCOPY} -O binary viewer.elf viewer.bin)
run("the image check" TRUE ${CMAKE_COMMAND} -DNM=${NM} -DOBJDUMP=${OBJDUMP} -DELF=viewer.elf
    -DIMAGE=viewer.bin -P ${dos}/check_image.cmake)
if(refused)
  return()
endif()

if(NOT EXPECT STREQUAL "accepted")
  message(FATAL_ERROR "the fixture went through, but should have been refused with \"${EXPECT}\"")
endif()
# Accepted: its calls must have become 16-bit ones, not been inlined away.
file(STRINGS ${WORK}/fixture.near.s near_calls REGEX "^[ \t]+callw[ \t]")
list(LENGTH near_calls count)
if(count EQUAL 0)
  message(FATAL_ERROR "the fixture went through, but has no call left to show the rewrite")
endif()
message(STATUS "accepted, with ${count} 16-bit calls")
