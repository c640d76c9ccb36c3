# Assembles the page template that the builder fills in: the style sheet, minified by
# esbuild, and the script (the platform layer's ES modules, bundled and minified by esbuild
# into one strict-mode function, from ENTRY), and the module (its raw DEFLATE stream in
# base64, with the CRC-32 of that stream) put into page.html, with the Content-Security-Policy
# hashes of the script and the style sheet.
#
#   cmake -DTEMPLATE=page.html -DSTYLE=page.css "-DSCRIPTS=a.js;b.js" -DENTRY=b.js -DMODULE=viewer.wasm.deflate
#         "-DOWN_PROPERTIES=^(machine|cursorRow)$" -DESBUILD=/usr/bin/esbuild -DOUTPUT=page_template.html
#         -P make_page.cmake
#
# OWN_PROPERTIES matches the property names that the bundle may shorten.
#
# SCRIPTS are the modules, source and generated alike; they import each other as
# './name.js', so they are copied into one folder first.
#
# The builder's own places, {{lang}}, {{title}}, {{header}} and {{lines}}, must each stand
# once in the template, outside the script and the style sheet; nothing may end either early.

cmake_minimum_required(VERSION 3.25)

set(BASE64_ALPHABET "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")

# Base64 of bytes given as hexadecimal digits.
function(hex_to_base64 hex result)
  string(LENGTH "${hex}" length)
  set(out "")
  set(at 0)
  while(at LESS length)
    string(SUBSTRING "${hex}" ${at} 6 group)
    string(LENGTH "${group}" digits)
    math(EXPR bytes "${digits} / 2")
    math(EXPR missing "6 - ${digits}")
    string(SUBSTRING "000000" 0 ${missing} padding)
    math(EXPR value "0x${group}${padding}")
    foreach(shift 18 12 6 0)
      math(EXPR index "(${value} >> ${shift}) & 63")
      string(SUBSTRING "${BASE64_ALPHABET}" ${index} 1 digit)
      string(APPEND out "${digit}")
    endforeach()
    if(bytes EQUAL 1)
      string(REGEX REPLACE "..$" "==" out "${out}")
    elseif(bytes EQUAL 2)
      string(REGEX REPLACE ".$" "=" out "${out}")
    endif()
    math(EXPR at "${at} + 6")
  endwhile()
  set(${result} "${out}" PARENT_SCOPE)
endfunction()

# CRC-32 (zlib's) of bytes given as hexadecimal digits, as eight lower-case digits: the
# digest the page's script checks its module against before it starts it.
function(hex_crc32 hex result)
  set(table "")
  foreach(n RANGE 255)
    set(c ${n})
    foreach(bit RANGE 7)
      math(EXPR c "(${c} >> 1) ^ (0xEDB88320 & -(${c} & 1))")
    endforeach()
    list(APPEND table ${c})
  endforeach()
  string(LENGTH "${hex}" length)
  set(crc 0xFFFFFFFF)
  set(at 0)
  while(at LESS length)
    string(SUBSTRING "${hex}" ${at} 2 byte)
    math(EXPR index "(${crc} ^ 0x${byte}) & 255")
    list(GET table ${index} entry)
    math(EXPR crc "(${crc} >> 8) ^ ${entry}")
    math(EXPR at "${at} + 2")
  endwhile()
  math(EXPR crc "(${crc} ^ 0xFFFFFFFF) + 0x100000000" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${crc}" 3 8 crc)  # 0x1 and the eight digits
  string(TOLOWER "${crc}" crc)
  set(${result} "${crc}" PARENT_SCOPE)
endfunction()

# The CSP source expression for this text.
function(csp_hash text result)
  string(SHA256 digest "${text}")
  hex_to_base64("${digest}" encoded)
  set(${result} "sha256-${encoded}" PARENT_SCOPE)
endfunction()

function(require_absent text what forbidden)
  string(TOLOWER "${text}" lower)
  string(FIND "${lower}" "${forbidden}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the page's ${what} holds '${forbidden}'")
  endif()
endfunction()

# What esbuild writes for these arguments, without the line end it puts last. A warning (an
# import that nothing exports, say) fails the page as an error does.
function(run_esbuild what result)
  execute_process(COMMAND ${ESBUILD} ${ARGN} --log-level=warning
    OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "esbuild could not ${what}:\n${warnings}")
  endif()
  string(REGEX REPLACE "\n$" "" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${TEMPLATE}" page)
# The ids of the template's elements, which the script checks are all there before it
# starts (the builder's --info finds them in its own copy of the template).
string(REGEX MATCHALL " id=\"[^\"]+\"" ids "${page}")
list(TRANSFORM ids REPLACE " id=\"([^\"]+)\"" "\\1")
list(JOIN ids " " ids)
set(modules "${OUTPUT}.modules")
file(REMOVE_RECURSE "${modules}")
file(COPY ${SCRIPTS} DESTINATION "${modules}")
# So that node takes them for the modules they are too (the tests import keys.js from here).
file(WRITE "${modules}/package.json" "{\"type\": \"module\"}\n")
# Modules are strict by themselves; the banner keeps the bundle so in a classic script. The
# page is UTF-8, so characters outside ASCII (the code page's glyphs) stay as they are, at
# two or three bytes each rather than six as \u escapes.
run_esbuild("bundle the script" script "${modules}/${ENTRY}" --bundle --minify --format=iife --charset=utf8
  "--mangle-props=${OWN_PROPERTIES}" "--define:PAGE_ELEMENTS=\"${ids}\"" "--banner:js=\"use strict\"\;")
run_esbuild("minify ${STYLE}" style "${STYLE}" --minify --charset=utf8)
require_absent("${script}" "script" "</script")
require_absent("${script}" "script" "<!--")
require_absent("${style}" "style sheet" "</style")
foreach(place "{{lang}}" "{{title}}" "{{header}}" "{{lines}}")
  require_absent("${script}${style}" "script or style sheet" "${place}")
  string(REPLACE "${place}" "" without "${page}")
  string(LENGTH "${page}" full)
  string(LENGTH "${without}" rest)
  string(LENGTH "${place}" size)
  math(EXPR count "(${full} - ${rest}) / ${size}")
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${TEMPLATE} holds ${place} ${count} times, not once")
  endif()
endforeach()

file(READ "${MODULE}" module_hex HEX)
hex_to_base64("${module_hex}" module)
hex_crc32("${module_hex}" module_digest)
csp_hash("${script}" script_hash)
csp_hash("${style}" style_hash)

string(REPLACE "@SCRIPT_HASH@" "${script_hash}" page "${page}")
string(REPLACE "@STYLE_HASH@" "${style_hash}" page "${page}")
string(REPLACE "@MODULE@" "${module}" page "${page}")
string(REPLACE "@MODULE_DIGEST@" "${module_digest}" page "${page}")
string(REPLACE "@STYLE@" "${style}" page "${page}")
string(REPLACE "@SCRIPT@" "${script}" page "${page}")
file(WRITE "${OUTPUT}.new" "${page}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
