# Builds the Debian package from the build tree and installs it with dpkg into a scratch root
# of its own (its own dpkg database), as a packager's test install would.
# -DCPACK=... -DBUILD_DIR=... -DWORK=... -DREADELF=...
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/out ${WORK}/root/var/lib/dpkg/info ${WORK}/root/var/lib/dpkg/updates)
file(TOUCH ${WORK}/root/var/lib/dpkg/status ${WORK}/root/var/lib/dpkg/available)
execute_process(COMMAND ${CPACK} -G DEB -B ${WORK}/out WORKING_DIRECTORY ${BUILD_DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${out}")
endif()
file(GLOB debs ${WORK}/out/qlplay_*.deb ${WORK}/out/qlplay-dbgsym_*.ddeb)
list(LENGTH debs count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "cpack made ${count} packages, not the program's and its debug symbols: ${debs}")
endif()
# The scratch root has none of the libraries' packages registered: their check is skipped.
execute_process(COMMAND dpkg --root=${WORK}/root --force-not-root --force-depends
                        --force-script-chrootless --log=/dev/null -i ${debs}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg -i failed:\n${out}")
endif()
# Every installed file is the one the packages' md5sums name.
execute_process(COMMAND dpkg --root=${WORK}/root --verify qlplay qlplay-dbgsym
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR out)
  message(FATAL_ERROR "dpkg --verify finds installed files changed or missing:\n${out}")
endif()
execute_process(COMMAND dpkg --root=${WORK}/root -L qlplay OUTPUT_VARIABLE listed)
foreach(path /usr/bin/qlplay /usr/libexec/qlplay/qlplay /usr/bin/quorlin
        /usr/share/man/man1/qlplay.1.gz /usr/share/man/man1/quorlin.1.gz
        /usr/share/bash-completion/completions/quorlin /usr/share/doc/qlplay/copyright
        /usr/share/doc/qlplay/changelog.gz /usr/share/doc/qlplay/authoring.md
        /usr/share/qlplay/examples/DEMO.QLT /usr/share/qlplay/examples/COMMANDS.QLT
        /usr/share/qlplay/examples/WELCOME.sh /usr/share/qlplay/examples/FANFARE.MUS)
  if(NOT listed MATCHES "${path}\n" OR NOT EXISTS ${WORK}/root${path})
    message(FATAL_ERROR "the package did not install ${path}:\n${listed}")
  endif()
endforeach()
# A debugger finds the player's debug information by its build id, and the debug package's
# documentation is the program's.
execute_process(COMMAND ${READELF} --notes ${WORK}/root/usr/libexec/qlplay/qlplay OUTPUT_VARIABLE notes)
string(REGEX MATCH "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)" found "${notes}")
set(debug_file /usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug)
if(NOT found OR NOT EXISTS ${WORK}/root${debug_file})
  message(FATAL_ERROR "the player's debug information is not at ${debug_file}:\n${notes}")
endif()
file(READ_SYMLINK ${WORK}/root/usr/share/doc/qlplay-dbgsym link)
if(NOT link STREQUAL "qlplay")
  message(FATAL_ERROR "/usr/share/doc/qlplay-dbgsym links to '${link}'")
endif()
# The command is a relative link to the player in its own directory.
file(READ_SYMLINK ${WORK}/root/usr/bin/qlplay link)
if(NOT link STREQUAL "../libexec/qlplay/qlplay")
  message(FATAL_ERROR "/usr/bin/qlplay links to '${link}'")
endif()
