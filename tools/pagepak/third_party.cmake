# The code of other projects that pagepak, pagepak.exe and pagepak.html carry, and their
# licences, taken when the tree is configured from the copyright files of the Debian
# packages they are built from (/usr/share/doc/PACKAGE/copyright; a package named with a *
# is found by that pattern, for the GCC or LLVM version installed). The Linux pagepak links
# the C library dynamically, and GCC's C++ library and libgcc in.
#
#   pagepak_third_party(<text> <deb_paragraphs> [BIN] [EXE] [HTML])
# sets <text> to the notices as plain text (THIRD-PARTY.txt) and <deb_paragraphs> to the
# same as paragraphs of a machine-readable Debian copyright file, for the files named.

# Each part: the file that carries it; what it is; the licence's short name in the Debian
# copyright file; the Debian packages whose copyright file holds its licence (the first found).
set(_pagepak_third_party_parts
  "BIN|GCC's libstdc++ and libgcc (the GCC Runtime Library Exception)|GCC-runtime-linux|libstdc++-*-dev,gcc-*-base"
  "EXE|the mingw-w64 runtime and winpthreads|mingw-w64|mingw-w64-x86-64-dev,mingw-w64-common"
  "EXE|GCC's libstdc++ and libgcc (the GCC Runtime Library Exception)|GCC-runtime|g++-mingw-w64-x86-64-posix,gcc-mingw-w64-base"
  "HTML|wasi-libc|wasi-libc|wasi-libc"
  "HTML|LLVM's libc++, libc++abi and compiler-rt|LLVM|libc++-*-dev-wasm32,libc++abi-*-dev-wasm32,libclang-rt-*-dev-wasm32")

function(pagepak_third_party text_variable deb_variable)
  cmake_parse_arguments(PARSE_ARGV 2 arg "BIN;EXE;HTML" "" "")
  set(files_BIN usr/bin/pagepak)
  set(files_EXE usr/share/pagepak/pagepak.exe)
  set(files_HTML usr/share/pagepak/pagepak.html)
  set(name_BIN pagepak)
  set(name_EXE pagepak.exe)
  set(name_HTML pagepak.html)
  set(text "pagepak.exe and pagepak.html carry code of other projects besides pagepak's own\n"
    "(LICENSE.txt). What each carries follows, with the copyright and licence texts as\n"
    "the Debian packages it was built from give them (/usr/share/doc/PACKAGE/copyright\n"
    "on the machine that built this pagepak).\n")
  string(JOIN "" text ${text})
  set(deb "")
  set(licence_paragraphs "")
  string(REGEX REPLACE "^Copyright \\(c\\) " "" holders "${PAGEPAK_COPYRIGHT}")
  foreach(part IN LISTS _pagepak_third_party_parts)
    string(REPLACE "|" ";" fields "${part}")
    list(GET fields 0 carrier)
    list(GET fields 1 what)
    list(GET fields 2 licence)
    list(GET fields 3 packages)
    if(NOT arg_${carrier})
      continue()
    endif()
    string(REPLACE "," ";" packages "${packages}")
    set(found "")
    foreach(package IN LISTS packages)
      file(GLOB candidates /usr/share/doc/${package}/copyright)
      if(candidates)
        list(GET candidates 0 found)
        break()
      endif()
    endforeach()
    if(NOT found)
      # A build to run goes on (its compiler may have found the library elsewhere); packages
      # to publish must carry the text.
      set(missing "${name_${carrier}} carries ${what}, whose licence is in the copyright file of one of the "
        "Debian packages ${packages}, and none is installed (scripts/setup installs them)")
      string(JOIN "" missing ${missing})
      if(PAGEPAK_PUBLISH)
        message(SEND_ERROR "${missing}")
      else()
        message(WARNING "${missing}: its notice says so, and is not fit to publish")
      endif()
      string(APPEND text "\n${name_${carrier}}: ${what}: its licence text was not found where this pagepak was "
        "built; see that project's own.\n")
      continue()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${found})
    file(READ ${found} copyright)
    string(REPLACE "\r" "" copyright "${copyright}")
    string(STRIP "${copyright}" copyright)
    string(REPEAT "=" 78 rule)
    string(APPEND text "\n${rule}\n${name_${carrier}}: ${what}\nfrom ${found}\n${rule}\n\n${copyright}\n")
    # In a Debian copyright file a licence's text is a field's continuation lines: each
    # behind a blank, an empty one as " .".
    string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" indented "${copyright}")
    string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" indented "${indented}")
    string(REPLACE "\n" "\n " indented "${indented}")
    list(APPEND licences_${carrier} ${licence})
    list(APPEND comments_${carrier} "${what} (the licence ${licence}: ${found})")
    string(APPEND licence_paragraphs "\nLicense: ${licence}\n ${indented}\n")
  endforeach()
  # One paragraph for each file, naming all it carries: the last paragraph that names a
  # file is the one that counts.
  foreach(carrier IN ITEMS BIN EXE HTML)
    if(licences_${carrier})
      list(JOIN licences_${carrier} " and " licences)
      list(JOIN comments_${carrier} "; " comments)
      string(APPEND deb "\nFiles: ${files_${carrier}}\nCopyright: ${holders}, and the holders that the licence texts "
        "below name\nLicense: Expat and ${licences}\nComment: ${name_${carrier}} is pagepak's (Expat) with ${comments}.\n")
    endif()
  endforeach()
  string(APPEND deb "${licence_paragraphs}")
  set(${text_variable} "${text}" PARENT_SCOPE)
  set(${deb_variable} "${deb}" PARENT_SCOPE)
endfunction()

# Writes text to path as it stands (no @ or ${} is replaced), touching the file only when
# the text differs, so that what depends on it is not made again for nothing.
function(pagepak_write_if_changed path text)
  file(WRITE ${path}.new "${text}")  # kept: configure_file watches it
  configure_file(${path}.new ${path} COPYONLY)
endfunction()
