# A layer includes nothing of the project above it. Run with -DSOURCE=<src>; LAYER names the
# folder checked (default: platform, the lowest layer, which includes only its own headers and
# the host's) and ALLOWED the folders it may include from, as a regular-expression alternation
# (default: the layer itself). Fails with every include that reaches above it.
if(NOT LAYER)
  set(LAYER platform)
endif()
if(NOT ALLOWED)
  set(ALLOWED ${LAYER})
endif()
file(GLOB sources ${SOURCE}/${LAYER}/*.cpp ${SOURCE}/${LAYER}/*.hpp)
set(offenders "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "\"(${ALLOWED})/[^\"]+\"")
      string(APPEND offenders "\n  ${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(offenders)
  message(FATAL_ERROR "src/${LAYER} includes from above it:${offenders}")
endif()
