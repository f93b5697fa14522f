# Builds one source twice with the same SOURCE_DATE_EPOCH and requires the same bytes.
# -DQUORLIN=<binary> -DSOURCE=<source.toml> -DWORK=<directory>
file(MAKE_DIRECTORY ${WORK})
foreach(run 1 2)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=1700000000 ${QUORLIN} build ${SOURCE} -o ${WORK}/RUN${run}.QLT
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "quorlin build failed: ${status}")
  endif()
  if(run EQUAL 1)
    # A second apart, so that a clock, were it used, would show.
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 2)
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/RUN1.QLT ${WORK}/RUN2.QLT RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "two builds with the same SOURCE_DATE_EPOCH differ")
endif()
