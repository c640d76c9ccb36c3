# pagepak.exe, the builder for 64-bit Windows: the builder library's sources and the
# format's, compiled again by mingw-w64, with the Windows front end, linked statically (no
# DLL beyond Windows' own). It embeds the very viewer files the Linux pagepak embeds, so
# the two make the same bytes. Included from ../../CMakeLists.txt, in its directory scope,
# where the library's sources are listed (PAGEPAK_BUILDER_SOURCES).
set(win_builder_dir ${CMAKE_CURRENT_SOURCE_DIR}/front_ends/windows)
set(win_builder_out ${CMAKE_CURRENT_BINARY_DIR}/windows)
pagepak_builder_inputs(win_builder_sources win_builder_definitions win_embedded_files
  FRONT_END ${win_builder_dir}/output_file.cpp ${win_builder_dir}/windows_text.cpp ${win_builder_dir}/windows_main.cpp
  ${PROJECT_SOURCE_DIR}/src/format/utf16.cpp)
pagepak_compile_each(win_builder_objects COMPILER ${PAGEPAK_MINGW_CXX}
  FLAGS ${PAGEPAK_MINGW_FLAGS} -O2 -I${PAGEPAK_BUILDER_ROOT} ${win_builder_definitions} SOURCES ${win_builder_sources}
  OUT ${win_builder_out} SUFFIX .obj WHAT pagepak.exe
  DEPENDS ${win_builder_dir}/windows_builder.cmake ${PROJECT_SOURCE_DIR}/src/platform/windows/windows_flags.cmake
  SELECTED ${PAGEPAK_CARRIED_SOURCES} SELECTED_DEPENDS ${win_embedded_files})

# pagepak.exe's resources: the version block, manifest and icon of every pagepak Windows
# program (src/platform/windows/resources).
include(${PROJECT_SOURCE_DIR}/src/platform/windows/resources/windows_resources.cmake)
pagepak_windows_resources(win_builder_resources NAME pagepak
  DESCRIPTION "pagepak: makes a text document into a program that shows it")

# Linked in a folder of its own, then put beside the Linux pagepak: CMake takes a
# dependency on "pagepak.exe" beside the target pagepak for that target itself, so the copy
# is the target's source rather than what it depends on, and runs only when the link did.
set(win_builder_linked ${win_builder_out}/pagepak.exe)
set(PAGEPAK_WINDOWS_BUILDER ${CMAKE_CURRENT_BINARY_DIR}/pagepak.exe)
add_custom_command(OUTPUT ${win_builder_linked}
  COMMAND ${PAGEPAK_MINGW_CXX} -static -municode -s -Wl,--gc-sections -o ${win_builder_linked}
    ${win_builder_objects} ${win_builder_resources}
  DEPENDS ${win_builder_objects} ${win_builder_resources}
  COMMENT "Linking pagepak.exe"
  VERBATIM)
add_custom_command(OUTPUT ${PAGEPAK_WINDOWS_BUILDER}
  COMMAND ${CMAKE_COMMAND} -E copy ${win_builder_linked} ${PAGEPAK_WINDOWS_BUILDER}
  DEPENDS ${win_builder_linked}
  COMMENT "Putting pagepak.exe beside pagepak"
  VERBATIM)
add_custom_target(windows_builder ALL SOURCES ${PAGEPAK_WINDOWS_BUILDER})
# The Linux pagepak first: it makes the character tables and the viewers' copies that both embed.
add_dependencies(windows_builder pagepak)
set(PAGEPAK_WINDOWS_BUILDER ${PAGEPAK_WINDOWS_BUILDER} PARENT_SCOPE)

install(PROGRAMS ${PAGEPAK_WINDOWS_BUILDER} DESTINATION ${CMAKE_INSTALL_DATADIR}/pagepak)

# `cmake --build build --target windows-zip`: pagepak.exe for Windows users, with the maker
# page, the Windows manual and the licences.
set(win_zip_folder pagepak-${PROJECT_VERSION}-windows-x64)
set(PAGEPAK_WINDOWS_ZIP ${PROJECT_BINARY_DIR}/${win_zip_folder}.zip)
set(win_zip_page)
set(win_zip_page_file)
if(PAGEPAK_MAKER)
  set(win_zip_page -DPAGE=${PAGEPAK_MAKER_PAGE})
  set(win_zip_page_file ${PAGEPAK_MAKER_PAGE})
endif()
add_custom_command(OUTPUT ${PAGEPAK_WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -DEXE=${win_builder_linked} ${win_zip_page} -DMANUAL=${PROJECT_SOURCE_DIR}/docs/windows.txt
    -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE -DTHIRD_PARTY=${PAGEPAK_THIRD_PARTY} -DWORK=${win_builder_out}/zip
    -DFOLDER=${win_zip_folder} -DZIP=${PAGEPAK_WINDOWS_ZIP} "-DPLACEHOLDERS=${PAGEPAK_PLACEHOLDER_REQUEST}"
    -P ${win_builder_dir}/windows_zip.cmake
  DEPENDS ${win_builder_linked} ${win_zip_page_file} ${PROJECT_SOURCE_DIR}/docs/windows.txt
    ${PROJECT_SOURCE_DIR}/LICENSE ${PAGEPAK_THIRD_PARTY} ${win_builder_dir}/windows_zip.cmake
  COMMENT "Packing pagepak.exe for Windows users"
  VERBATIM)
add_custom_target(windows-zip DEPENDS ${PAGEPAK_WINDOWS_ZIP})
set(PAGEPAK_WINDOWS_ZIP ${PAGEPAK_WINDOWS_ZIP} PARENT_SCOPE)
