# The Debian package, built by `make package` with CPack from a Release build. As a game's, its
# program goes to /usr/games: `make package` sets CMAKE_INSTALL_BINDIR to games.
set(PARCHMENTWARDENRY_PACKAGE_MAINTAINER "Parchmentwardenry maintainers <maintainers@parchmentwardenry.example>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parchmentwardenry)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print blank record sheets for a fantasy role-playing game")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Parchmentwardenry prints blank record sheets for a fantasy role-playing game:"
  "a character sheet with optional racial, thief, clerical and psionic sections,"
  "a player's assets sheet, a dungeon master's room sheet, a monster information"
  "sheet, a random encounter table and a spell book. A sheet is picked from a"
  "one-screen colour menu in a terminal of at least 80x25 and goes to the printer"
  "as plain text lines.")
set(CPACK_PACKAGE_CONTACT "${PARCHMENTWARDENRY_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The spooler destination hands each sheet to the lp command.
if(PRINTER_SPOOLER)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS cups-client)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# What Debian does to the installed files: the program stripped, the manual page compressed, the
# copyright file, the compressed changelog and lintian's overrides added.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_layout.cmake)
set(CPACK_PARCHMENTWARDENRY_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(CPACK_PARCHMENTWARDENRY_BIN_DIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_PARCHMENTWARDENRY_DOC_DIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_PARCHMENTWARDENRY_MAN_DIR ${CMAKE_INSTALL_MANDIR})
include(CPack)
