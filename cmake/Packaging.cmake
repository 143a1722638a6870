# A Debian package of what the install rules put in place:
#   cpack -G DEB          (in the build directory, after building)
# gives keydash_<version>_<arch>.deb, the game in /usr/games and its man page
# in section 6; the libraries it needs come from dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME keydash)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-minute typing game of romanised Japanese words")
set(CPACK_PACKAGE_DESCRIPTION "\
KEYDASH shows lines of romanised Japanese words for one minute: every right\n\
key is a hit, every wrong one a miss. Big counters, a live speed graph and\n\
the PC-speaker tunes play through the sound card. Each player's lifetime\n\
record and a ranking of all players are kept in the current directory.")
set(CPACK_PACKAGE_CONTACT "KEYDASH maintainers <maintainers@users.noreply.c-seed-92e6c2a5.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
