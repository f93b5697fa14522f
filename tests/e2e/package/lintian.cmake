# lintian, as a distribution's archive runs it, on the .deb and the -dbgsym .ddeb the fixture
# built: no error and no warning (informational tags are allowed). Skipped, with the reason,
# where lintian is missing.
# -DDEB_DIR=...
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message("lintian is not installed, so the package is not checked; scripts/install-deps installs it (skipped)")
  cmake_language(EXIT 77)
endif()
file(GLOB debs ${DEB_DIR}/qlplay_*.deb ${DEB_DIR}/qlplay-dbgsym_*.ddeb)
execute_process(COMMAND ${LINTIAN} --tag-display-limit 0 ${debs}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" complaints "${out}")
if(complaints OR NOT status MATCHES "^[0-9]+$")
  message(FATAL_ERROR "lintian complains about ${debs}:\n${out}${err}")
endif()
message("lintian: no errors or warnings\n${out}")
