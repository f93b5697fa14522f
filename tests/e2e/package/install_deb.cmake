# Builds the Debian package from the build tree and installs it with dpkg into a scratch root
# of its own (its own dpkg database), as a packager's test install would.
# -DCPACK=... -DBUILD_DIR=... -DWORK=...
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/out ${WORK}/root/var/lib/dpkg/info ${WORK}/root/var/lib/dpkg/updates)
file(TOUCH ${WORK}/root/var/lib/dpkg/status ${WORK}/root/var/lib/dpkg/available)
execute_process(COMMAND ${CPACK} -G DEB -B ${WORK}/out WORKING_DIRECTORY ${BUILD_DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${out}")
endif()
file(GLOB debs ${WORK}/out/qlplay_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages: ${debs}")
endif()
# The scratch root has none of the libraries' packages registered: their check is skipped.
execute_process(COMMAND dpkg --root=${WORK}/root --force-not-root --force-depends
                        --force-script-chrootless --log=/dev/null -i ${debs}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg -i failed:\n${out}")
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
# The command is a relative link to the player in its own directory.
file(READ_SYMLINK ${WORK}/root/usr/bin/qlplay link)
if(NOT link STREQUAL "../libexec/qlplay/qlplay")
  message(FATAL_ERROR "/usr/bin/qlplay links to '${link}'")
endif()
