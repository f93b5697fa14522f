# Packages of both programs, their manual pages, the bash completion and the example tests:
# `cpack -G DEB` (or TGZ) in the build directory.
set(CPACK_PACKAGE_NAME qlplay)
set(CPACK_PACKAGE_VENDOR "qlplay")
set(CPACK_PACKAGE_CONTACT "${QL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "plays multiple-choice tests at the terminal, and makes them (qlplay, quorlin)")
# Lines as the control file keeps them, none over 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "qlplay plays multiple-choice tests (.QLT files) at a Linux terminal with the
screens, keys, scoring and results files of the DOS player it replaces;
quorlin makes, checks and converts those test files and reads results back
for spreadsheets.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The programs are stripped, their debug information in qlplay-dbgsym (a .ddeb beside the .deb).
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# ... with relative md5sums and its doc directory a link to qlplay's, which CPack leaves out.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/packaging/repack_dbgsym.cmake)
# The libraries' packages come from what the programs link, on whatever release builds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups)
include(CPack)
