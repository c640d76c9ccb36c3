# The tools that build real-mode DOS code: g++ -m16, GNU ld and objcopy, nm. Included by
# src/platform/dos (the viewer image) and tests/dos (the test launcher).
include(${PROJECT_SOURCE_DIR}/cmake/dos_flags.cmake)

# -m16 is a GNU option; the host compiler may be another.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(PAGEPAK_DOS_CXX ${CMAKE_CXX_COMPILER})
else()
  find_program(PAGEPAK_DOS_CXX NAMES g++ REQUIRED)
endif()
find_program(PAGEPAK_DOS_LD NAMES ld.bfd ld REQUIRED)
find_program(PAGEPAK_DOS_OBJCOPY NAMES objcopy REQUIRED)
find_program(PAGEPAK_DOS_NM NAMES nm REQUIRED)
