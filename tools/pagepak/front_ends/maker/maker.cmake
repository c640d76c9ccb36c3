# pagepak.html, the maker page: the builder library's sources and the format's, compiled
# again by clang for WebAssembly with WASI's C library and libc++ (Debian's wasi-libc and
# libc++-14-dev-wasm32), with the maker's front end; the module carries the very viewer
# files the Linux pagepak embeds, as data segments, so the two make the same bytes. The
# page around it (maker.html, maker.css, maker.js) is put together with the module by
# assemble_maker_page. Included from ../../CMakeLists.txt, in its directory scope, where the
# web page template is known.
set(maker_dir ${CMAKE_CURRENT_SOURCE_DIR}/front_ends/maker)
set(maker_out ${CMAKE_CURRENT_BINARY_DIR}/maker)

# Found when clang links a C++ program for wasm32-wasi with libc++ (the sysroot is where
# Debian's wasi-libc puts it, or PAGEPAK_WASI_SYSROOT).
set(PAGEPAK_WASI_SYSROOT "" CACHE PATH "The WASI sysroot for the maker page's module (empty: clang's default)")
set(maker_found OFF)
if(PAGEPAK_WASM_CLANG AND TARGET web_page_template)
  set(maker_sysroot)
  if(PAGEPAK_WASI_SYSROOT)
    set(maker_sysroot --sysroot=${PAGEPAK_WASI_SYSROOT})
  endif()
  file(MAKE_DIRECTORY ${maker_out})
  file(WRITE ${maker_out}/probe.cpp "#include <string>\nint main() { return static_cast<int>(std::string(\"x\").size()); }\n")
  execute_process(COMMAND ${PAGEPAK_WASM_CLANG} --target=wasm32-wasi ${maker_sysroot} -fno-exceptions
                          ${maker_out}/probe.cpp -o ${maker_out}/probe.wasm
    RESULT_VARIABLE maker_result OUTPUT_QUIET ERROR_QUIET)
  if(maker_result EQUAL 0)
    set(maker_found ON)
  endif()
endif()
option(PAGEPAK_MAKER "Build pagepak.html, the maker page (needs the web target and clang's wasm32-wasi with libc++)"
       ${maker_found})
if(NOT PAGEPAK_MAKER)
  message(STATUS "The maker page is not built (the web target, or clang's wasm32-wasi with wasi-libc and libc++, missing)")
  return()
endif()

# The page takes the command line's steps itself, and hands the builder bytes.
pagepak_builder_inputs(maker_sources maker_definitions maker_embedded_files
  FRONT_END ${maker_dir}/maker_main.cpp LEAVE_OUT "/command_line\\.cpp$")
# No exceptions: Debian's libc++ for wasm32 is built without them, and the library throws none.
# size_t is 32 bits here: the format's 64-bit file offsets narrow to it where a file in
# memory is indexed, which holds for any file that fits in the module's memory.
set(maker_flags --target=wasm32-wasi ${maker_sysroot} -std=c++20 -Os -fno-exceptions -ffunction-sections
    -fdata-sections ${PAGEPAK_WARNING_FLAGS} -Wno-shorten-64-to-32)

pagepak_compile_each(maker_objects COMPILER ${PAGEPAK_WASM_CLANG}
  FLAGS ${maker_flags} -I${PAGEPAK_BUILDER_ROOT} ${maker_definitions} SOURCES ${maker_sources}
  OUT ${maker_out} SUFFIX .o WHAT "the maker page" DEPENDS ${maker_dir}/maker.cmake
  SELECTED ${PAGEPAK_CARRIED_SOURCES} SELECTED_DEPENDS ${maker_embedded_files})

# A reactor: no main, its constructors run by _initialize, which the page calls first.
set(PAGEPAK_MAKER_MODULE ${maker_out}/maker.wasm)
add_custom_command(OUTPUT ${PAGEPAK_MAKER_MODULE}
  COMMAND ${PAGEPAK_WASM_CLANG} --target=wasm32-wasi ${maker_sysroot} -mexec-model=reactor -Os
    -Wl,--gc-sections -Wl,--strip-all -o ${maker_out}/maker.linked.wasm ${maker_objects}
  COMMAND ${PAGEPAK_WASM_OPT} -Os ${maker_out}/maker.linked.wasm -o ${PAGEPAK_MAKER_MODULE}
  DEPENDS ${maker_objects}
  COMMENT "Linking the maker page's WebAssembly builder"
  VERBATIM)

add_executable(assemble_maker_page ${maker_dir}/assemble_maker_page.cpp ${CMAKE_CURRENT_SOURCE_DIR}/targets/digests.cpp)
target_include_directories(assemble_maker_page PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
set(PAGEPAK_MAKER_PAGE ${CMAKE_CURRENT_BINARY_DIR}/pagepak.html)
set(maker_page_parts ${maker_dir}/maker.html ${maker_dir}/maker.css ${maker_dir}/maker.js)
add_custom_command(OUTPUT ${PAGEPAK_MAKER_PAGE}
  COMMAND assemble_maker_page ${maker_page_parts} ${PAGEPAK_MAKER_MODULE} ${PAGEPAK_WEB_TEMPLATE}
          ${PAGEPAK_MAKER_PAGE}
  DEPENDS assemble_maker_page ${maker_page_parts} ${PAGEPAK_MAKER_MODULE} ${PAGEPAK_WEB_TEMPLATE}
  COMMENT "Assembling pagepak.html, the maker page"
  VERBATIM)
add_custom_target(maker_page ALL DEPENDS ${PAGEPAK_MAKER_PAGE})
# The Linux pagepak first: it makes the character tables and the viewers' copies that both embed.
add_dependencies(maker_page pagepak)
set(PAGEPAK_MAKER_PAGE ${PAGEPAK_MAKER_PAGE} PARENT_SCOPE)

install(FILES ${PAGEPAK_MAKER_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/pagepak)
