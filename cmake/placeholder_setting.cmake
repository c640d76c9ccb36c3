# A setting that names whoever publishes this pagepak (an address, a maintainer). Its
# default is a placeholder that says so, in the reserved domain example.invalid that no
# mail reaches; a Release build, which is what a packager makes, must name a real one.
#
#   pagepak_placeholder_setting(<variable> <placeholder> <cache help> <what to name> <example value>)
function(pagepak_placeholder_setting variable placeholder help what example)
  set(${variable} "${placeholder}" CACHE STRING "${help}")
  if(CMAKE_BUILD_TYPE STREQUAL "Release" AND "${${variable}}" STREQUAL "${placeholder}")
    message(SEND_ERROR "A Release build makes packages to publish: name ${what} with "
      "-D${variable}=${example} (or build RelWithDebInfo, the default)")
  endif()
endfunction()
