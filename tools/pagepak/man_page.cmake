# Writes the man page as it is installed: the page with this build's bug-report address in
# place of the placeholder it gives.
#
#   cmake -DSOURCE=docs/pagepak.1 -DOUTPUT=FILE -DPLACEHOLDER=URL -DURL=URL -P man_page.cmake
file(READ ${SOURCE} page)
# The page writes a URL's hyphens as \- so that they stay hyphens when copied.
string(REPLACE "-" "\\-" placeholder "${PLACEHOLDER}")
string(REPLACE "-" "\\-" url "${URL}")
string(FIND "${page}" "${placeholder}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${SOURCE} does not give ${placeholder}, the bug-report address to replace")
endif()
string(REPLACE "${placeholder}" "${url}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
