# Every folder of src/ includes only from itself and the layers below it. Run with
# -DSOURCE=<src>. Fails naming every include that points up or sideways, and every folder
# that the table below does not place.
#
# The player, from the top: the mains, run/, presentation/, commands/, core/, errors/, input/,
# platform/. The real backends, terminal/ and host/, sit beside one another on top of
# platform/ and are included only by the mains (and by bench/, fuzz/ and the tests). quorlin's
# commands (quorlin/) stand on the bank imports (imports/), the compiler and checks
# (authoring/) and the reading of results back (gradebook/), all on the test file of core/.
set(below_platform "platform")
set(below_input "input|${below_platform}")
set(below_errors "errors|${below_input}")
set(below_core "core|${below_errors}")
set(below_commands "commands|${below_core}")
set(below_presentation "presentation|${below_commands}")
set(below_run "run|${below_presentation}")
set(below_terminal "terminal|${below_platform}")
set(below_host "host|${below_platform}")
set(below_gradebook "gradebook|${below_core}")
set(below_authoring "authoring|${below_core}")
set(below_imports "imports|${below_authoring}")
set(below_quorlin "quorlin|imports|authoring|${below_gradebook}")
# The companion programs' screens and files use the line editor and the prompts of input/;
# their mains (src/companion_main.cpp and src/main_zq*.cpp) are the ones that take the terminal.
set(below_companions "companions|${below_input}")

get_filename_component(SOURCE "${SOURCE}" ABSOLUTE)
file(GLOB folders LIST_DIRECTORIES true ${SOURCE}/*)
set(offenders "")
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${folder})
    continue()  # the mains may include anything
  endif()
  get_filename_component(layer ${folder} NAME)
  if(NOT DEFINED below_${layer})
    string(APPEND offenders "\n  src/${layer}/ has no place among the layers: add it to ${CMAKE_CURRENT_LIST_FILE}")
    continue()
  endif()
  file(GLOB_RECURSE sources ${folder}/*.cpp ${folder}/*.hpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      if(NOT line MATCHES "\"(${below_${layer}})/[^\"]+\"")
        file(RELATIVE_PATH shown ${SOURCE} ${source})
        string(APPEND offenders "\n  src/${shown}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(offenders)
  message(FATAL_ERROR "includes that do not point down:${offenders}")
endif()
