# Repacks the -dbgsym package CPack made as Debian's own are: CPack 3.25 lists its files in
# md5sums by their absolute staging paths (dpkg --verify then reports every one missing) and
# gives it no documentation. Here the md5sums name the files relative to the root, and the
# package's doc directory is a link to the main package's (which it depends on), where the
# copyright and changelog are; the debug files are not executable. Run by cpack after it builds
# the packages (CPACK_POST_BUILD_SCRIPTS).
foreach(ddeb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT ddeb MATCHES "\\.ddeb$")
    continue()
  endif()
  find_program(DPKG_DEB dpkg-deb)
  if(NOT DPKG_DEB)
    message(WARNING "dpkg-deb is not installed, so ${ddeb} keeps CPack's md5sums and no doc directory")
    return()
  endif()
  set(tree ${ddeb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${DPKG_DEB} --raw-extract ${ddeb} ${tree} COMMAND_ERROR_IS_FATAL ANY)

  file(STRINGS ${tree}/DEBIAN/control package REGEX "^Package: ")
  string(REGEX REPLACE "^Package: (.*)-dbgsym$" "\\1" main_package "${package}")
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/usr/*)
  list(SORT files)
  set(md5sums "")
  foreach(file IN LISTS files)
    # Data for debuggers, not programs (CPack keeps the programs' modes).
    file(CHMOD ${tree}/${file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(MD5 ${tree}/${file} sum)
    string(APPEND md5sums "${sum}  ${file}\n")
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${md5sums}")
  file(MAKE_DIRECTORY ${tree}/usr/share/doc)
  file(CREATE_LINK ${main_package} ${tree}/usr/share/doc/${main_package}-dbgsym SYMBOLIC)

  execute_process(COMMAND ${DPKG_DEB} --root-owner-group --build ${tree} ${ddeb}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
