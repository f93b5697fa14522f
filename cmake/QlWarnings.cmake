# ql_warnings(target): the warning set every target of ours builds with.
function(ql_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
