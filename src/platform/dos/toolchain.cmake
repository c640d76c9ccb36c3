# The tools that build real-mode DOS code: g++ -m16, GNU ld and objcopy, nm and objdump, and
# whether they work here. Included by the top-level CMakeLists.txt, which turns PAGEPAK_DOS
# on by default only where they do.
include_guard(GLOBAL)
include(${PROJECT_SOURCE_DIR}/src/platform/dos/dos_flags.cmake)

# -m16 is a GNU option; the host compiler may be another.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(PAGEPAK_DOS_CXX ${CMAKE_CXX_COMPILER})
else()
  find_program(PAGEPAK_DOS_CXX NAMES g++)
endif()
find_program(PAGEPAK_DOS_LD NAMES ld.bfd ld)
find_program(PAGEPAK_DOS_OBJCOPY NAMES objcopy)
find_program(PAGEPAK_DOS_NM NAMES nm)
find_program(PAGEPAK_DOS_OBJDUMP NAMES objdump)

# Tried once per build directory: a small file compiled with the DOS flags and linked the
# way the viewer is. A compiler without -m16, or one that takes other options, fails here.
if(NOT DEFINED PAGEPAK_DOS_TOOLCHAIN_WORKS)
  set(works OFF)
  set(probe ${CMAKE_BINARY_DIR}/CMakeFiles/dos_toolchain_probe)
  if(PAGEPAK_DOS_CXX AND PAGEPAK_DOS_LD AND PAGEPAK_DOS_OBJCOPY AND PAGEPAK_DOS_NM AND PAGEPAK_DOS_OBJDUMP)
    file(WRITE ${probe}/probe.cpp
      "#include <stdint.h>\n"
      "extern \"C\" __attribute__((used, externally_visible)) uint16_t probe(uint16_t x) { return uint16_t(x + 1); }\n")
    execute_process(
      COMMAND ${PAGEPAK_DOS_CXX} ${PAGEPAK_DOS_FLAGS} -c probe.cpp -o probe.o
      WORKING_DIRECTORY ${probe} RESULT_VARIABLE compiled OUTPUT_QUIET ERROR_QUIET)
    if(compiled EQUAL 0)
      execute_process(
        COMMAND ${PAGEPAK_DOS_LD} -m elf_i386 --gc-sections -e probe -o probe.elf probe.o
        WORKING_DIRECTORY ${probe} RESULT_VARIABLE linked OUTPUT_QUIET ERROR_QUIET)
      if(linked EQUAL 0)
        set(works ON)
      endif()
    endif()
  endif()
  if(works)
    message(STATUS "Real-mode DOS code: ${PAGEPAK_DOS_CXX} -m16 builds it")
  else()
    message(STATUS "Real-mode DOS code: ${PAGEPAK_DOS_CXX} -m16 and GNU ld cannot build it here; PAGEPAK_DOS is off by default")
  endif()
  set(PAGEPAK_DOS_TOOLCHAIN_WORKS ${works} CACHE INTERNAL "g++ -m16 and GNU ld build the DOS viewer")
endif()
