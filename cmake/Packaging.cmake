# A Debian package of what the install rules put in place:
#   cpack -G DEB          (in the build directory, after building)
# gives keydash_<version>_<arch>.deb: the game keydash and its history
# viewer keydash-stats in /usr/games, the game's tone player keydash-tone
# in /usr/libexec/keydash, their man pages in section 6, and in
# /usr/share/doc/keydash the copyright and the changelog (cmake/debian/);
# the libraries it needs come from dpkg-shlibdeps.  The package passes
# lintian without an error or a warning (the test package_lintian), the
# statically linked game with the two overrides of
# cmake/debian/lintian-overrides.

# Man pages and the changelog are installed compressed as Debian's tools do
# it: gzip -9n, the best compression and no name or time stamp in the file,
# so the same sources give the same package.
find_program(KEYDASH_GZIP gzip REQUIRED)
set(KEYDASH_COMPRESSED_DIR ${CMAKE_BINARY_DIR}/compressed)
# `result` names the compressed copy of `source`, made in the build tree.
function(keydash_compressed source name result)
  set(compressed ${KEYDASH_COMPRESSED_DIR}/${name})
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KEYDASH_COMPRESSED_DIR}
    COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${KEYDASH_GZIP} ${source} ${compressed}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(${result} ${compressed} PARENT_SCOPE)
endfunction()
keydash_compressed(${CMAKE_SOURCE_DIR}/docs/keydash.6 keydash.6.gz KEYDASH_MAN_GAME)
keydash_compressed(${CMAKE_SOURCE_DIR}/docs/keydash-stats.6 keydash-stats.6.gz KEYDASH_MAN_STATS)
keydash_compressed(${CMAKE_SOURCE_DIR}/cmake/debian/changelog changelog.gz KEYDASH_CHANGELOG)
add_custom_target(keydash_compressed_docs ALL DEPENDS ${KEYDASH_MAN_GAME} ${KEYDASH_MAN_STATS} ${KEYDASH_CHANGELOG})

install(FILES ${KEYDASH_MAN_GAME} ${KEYDASH_MAN_STATS} DESTINATION share/man/man6)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${KEYDASH_CHANGELOG} DESTINATION share/doc/keydash)
# The statically linked game's two tags, each with its reason.
if(KEYDASH_GAME_LINKED_STATICALLY)
  install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides DESTINATION share/lintian/overrides RENAME keydash)
endif()

set(CPACK_PACKAGE_NAME keydash)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-minute typing game of romanised Japanese words")
set(CPACK_PACKAGE_DESCRIPTION "\
keydash shows lines of romanised Japanese words for one minute in the text\n\
terminal: every right key is a hit, every wrong one a miss. Big counters, a\n\
live speed graph and the PC-speaker tunes, played through the sound card,\n\
go with it. Each player's lifetime record, a ranking of all players and a\n\
history of every game are kept in the folder of the game's files, which a\n\
group of players may share.\n\
\n\
keydash-stats shows that history: a player's progress, weakest keys and\n\
words, and the minute second by second, or every player in one line.")
set(CPACK_PACKAGE_CONTACT "KEYDASH maintainers <maintainers@users.noreply.c-seed-92e6c2a5.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
