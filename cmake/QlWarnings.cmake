# ql_warnings(target): the warning set every target of ours builds with. QL_WERROR (on in CI)
# makes them errors; a user's build stays lenient, as a newer compiler may warn of more.
option(QL_WERROR "Treat compiler warnings as errors" OFF)
function(ql_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(QL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
