# The Debian package, made by CPack: `cpack -G DEB` in a build directory.
# dpkg-shlibdeps works out the dependencies on Debian's Qt 6 and C++ runtime
# packages from the programs themselves. Besides the installed files the
# package carries what Debian's policy asks of every package: the copyright
# file (dist/debian/copyright, machine-readable) and the changelog
# (dist/debian/changelog), both in /usr/share/doc/wendax, and lintian's
# overrides (dist/debian/lintian-overrides). The programs are stripped; the
# package has no debugging symbols.

# The package's version is the newest entry of the changelog, so the two
# always agree: the upstream part must be the project's version, and the
# Debian revision comes from the changelog alone.
set(WENDAX_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/dist/debian)
file(STRINGS ${WENDAX_DEBIAN_DIR}/changelog newest_entry LIMIT_COUNT 1)
if(NOT newest_entry MATCHES "^wendax \\(([^)-]+)-([^)]+)\\) ")
  message(FATAL_ERROR "dist/debian/changelog does not begin with an entry 'wendax (VERSION-REVISION) ...'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "dist/debian/changelog is at ${CMAKE_MATCH_1}, the project at ${PROJECT_VERSION}")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

install(FILES ${WENDAX_DEBIAN_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
wendax_add_gzipped(wendax_changelog ${WENDAX_DEBIAN_DIR}/changelog
                   ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# lintian's tags that do not apply here, each with its reason.
install(FILES ${WENDAX_DEBIAN_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME wendax)

set(CPACK_PACKAGE_NAME wendax)
set(CPACK_PACKAGE_VENDOR "Wendax developers")
set(CPACK_PACKAGE_CONTACT "Wendax developers <developers@wendax.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://git.wendax.org/wendax)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find the lines in text and HTML files that are similar to a search text")
# The extended description as dpkg shows it: lines of at most 80 characters,
# an empty line between paragraphs.
set(CPACK_PACKAGE_DESCRIPTION [[Wendax scores every line of the chosen text and HTML files against a
search text and lists the lines that score above a threshold in percent,
best first. A line need not hold the search text exactly: the score counts
how many of the search text's short pieces occur in it, so misspellings,
another word order and punctuation still find it.

The package brings the Qt 6 dialog wendax, which collects files and
directories into a search list and keeps its settings from one start to
the next, and the command-line tool wendax-cli, which runs the same search
from a terminal or a script.]])
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The dialog opens files with xdg-open and asks xdg-mime for the desktop's
# editor; without them it says that it cannot.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Directories as Debian's tools make them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
