# The game linked statically: its C library, ncursesw, tinfo and the C++
# runtime in one position-independent executable (-static-pie), which maps
# no shared library at all.  The pages of the shared libraries a game
# touches were most of its memory (libc alone 1.4 MiB of 3.9), and binding
# their symbols a good part of its start; its sound, on ALSA, is played by
# the tone player, a process of its own (toneplayer/).  The hardening flags
# stay: relro and bind-now apply to the executable's own relocations.
#
# The static C library is asked only for what it does alone: setlocale and
# nl_langinfo (the locale files), localtime_r (TZ and the zone files),
# posix_spawn; the game looks up no user or group and converts no
# character set but UTF-8, which need the shared C library's modules.
#
# The static PIE relocates itself at start: its relative relocations are
# packed (-z pack-relative-relocs, 0.8 KB in place of 116 KB that every
# start read), and the functions nothing calls are left out
# (--gc-sections), about 150 KiB less of the binary resident.
#
# A build under the sanitizers, or with a compiler whose code cannot go
# into a static PIE, links as before: dynamically, with the C++ runtime in.
option(KEYDASH_STATIC_GAME "Link the game statically (C library, ncursesw, tinfo)" ON)

set(KEYDASH_GAME_LINKED_STATICALLY OFF)
if(KEYDASH_STATIC_GAME AND NOT KEYDASH_SANITIZE)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles("int main() { return 0; }" KEYDASH_STATIC_PIE_LINKS)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie -Wl,-z,pack-relative-relocs)
  check_cxx_source_compiles("int main() { return 0; }" KEYDASH_PACKED_RELOCATIONS_LINK)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  find_library(KEYDASH_NCURSESW_STATIC NAMES libncursesw.a)
  find_library(KEYDASH_TINFO_STATIC NAMES libtinfo.a)
  if(KEYDASH_STATIC_PIE_LINKS AND KEYDASH_NCURSESW_STATIC AND KEYDASH_TINFO_STATIC)
    set(KEYDASH_GAME_LINKED_STATICALLY ON)
  else()
    message(STATUS "No static PIE with ncursesw and tinfo here: the game is linked dynamically")
  endif()
endif()

if(KEYDASH_GAME_LINKED_STATICALLY)
  target_link_libraries(keydash PRIVATE ${KEYDASH_NCURSESW_STATIC} ${KEYDASH_TINFO_STATIC})
  target_link_options(keydash PRIVATE -static-pie -Wl,--gc-sections)
  if(KEYDASH_PACKED_RELOCATIONS_LINK)
    target_link_options(keydash PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
else()
  target_link_libraries(keydash PRIVATE ${KEYDASH_REAL_LIBS})
  if(KEYDASH_STATIC_CXX_RUNTIME AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT KEYDASH_SANITIZE)
    # The pages of a shared libstdc++ the game touches cost about 0.8 MiB
    # of resident memory; linked in, only what the game uses is there.
    target_link_options(keydash PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endif()
