# Input and file selection sits on the platform only: its sources include nothing of the project
# but its own headers and the platform's, never the test run (core) that builds on it. Fails
# with every include that reaches above it.
file(GLOB sources ${SOURCE}/input/*.cpp ${SOURCE}/input/*.hpp)
set(offenders "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "\"(input|platform)/[^\"]+\"")
      string(APPEND offenders "\n  ${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(offenders)
  message(FATAL_ERROR "src/input includes from above it:${offenders}")
endif()
