# The Debian packages, made by CPack: `cpack -G DEB` in a build directory
# makes wendax-cli and wendax. dpkg-shlibdeps works out the dependencies on
# Debian's Qt 6 and C++ runtime packages from the programs themselves.
# Besides the installed files each package carries what Debian's policy
# asks of every package: the copyright file (dist/debian/copyright,
# machine-readable) and the changelog (dist/debian/changelog), both in
# /usr/share/doc/PACKAGE, and lintian's overrides
# (dist/debian/lintian-overrides). The programs are stripped; the packages
# have no debugging symbols.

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

# Two packages, as Debian splits a program with a desktop face from its
# command-line tool: wendax-cli (the component `cli`), which needs nothing
# of Qt and suits a machine without a desktop, and wendax (`dialog`), the
# dialog, which links the engine into itself and recommends wendax-cli.
# Each carries the copyright file, the changelog and lintian's overrides
# in its own name.
set(WENDAX_PACKAGES cli:wendax-cli)
if(TARGET wendax)
  list(APPEND WENDAX_PACKAGES dialog:wendax)
endif()
wendax_add_gzipped(wendax_changelog ${WENDAX_DEBIAN_DIR}/changelog
                   ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
set(CPACK_COMPONENTS_ALL)
foreach(component_package IN LISTS WENDAX_PACKAGES)
  string(REPLACE ":" ";" pair ${component_package})
  list(GET pair 0 component)
  list(GET pair 1 package)
  list(APPEND CPACK_COMPONENTS_ALL ${component})
  install(FILES ${WENDAX_DEBIAN_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
          COMPONENT ${component})
  # lintian's tags that do not apply here, each with its reason.
  install(FILES ${WENDAX_DEBIAN_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME ${package} COMPONENT ${component})
endforeach()

set(CPACK_PACKAGE_NAME wendax)
set(CPACK_PACKAGE_VENDOR "Wendax developers")
set(CPACK_PACKAGE_CONTACT "Wendax developers <developers@wendax.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://git.wendax.org/wendax)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_PACKAGE_SOURCE wendax)
set(CPACK_DEBIAN_CLI_PACKAGE_NAME wendax-cli)
set(CPACK_DEBIAN_DIALOG_PACKAGE_NAME wendax)
# Each description as dpkg shows it: the summary, then lines of at most 80
# characters, an empty line between paragraphs. (With a summary of all
# packages set, CPack would put it before each package's own.)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(WENDAX_DESCRIPTION_INTRO [[Wendax scores every line of the chosen text and HTML files against a
search text and lists the lines that score above a threshold in percent,
best first. A line need not hold the search text exactly: the score counts
how many of the search text's short pieces occur in it, so misspellings,
another word order and punctuation still find it.]])
set(CPACK_DEBIAN_CLI_DESCRIPTION "find lines similar to a search text, from the command line
${WENDAX_DESCRIPTION_INTRO}

This package brings the command-line tool wendax-cli, which runs the
search from a terminal or a script: grep's exit status and habits, JSON
lines, orders, places for editors, shell completions. It needs no
graphical desktop. The dialog is in the package wendax.")
set(CPACK_DEBIAN_DIALOG_DESCRIPTION "find lines similar to a search text, in a desktop dialog
${WENDAX_DESCRIPTION_INTRO}

This package brings the Qt 6 dialog wendax, which collects files and
directories into a search list, lists the hits as they come in and opens
them at their line, and keeps its settings from one start to the next.
The command-line tool is in the package wendax-cli.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The dialog opens files with xdg-open and asks xdg-mime for the desktop's
# editor; without them it says that it cannot. It is the same search as
# wendax-cli's, whose output its copies and exports are.
set(CPACK_DEBIAN_DIALOG_PACKAGE_RECOMMENDS "xdg-utils, wendax-cli")
set(CPACK_DEBIAN_DIALOG_PACKAGE_SECTION x11)
# wendax-cli loads libgit2 only for --ignore-vcs (src/vcs), so dpkg-shlibdeps
# does not see it; without it that option alone says that it cannot work.
set(CPACK_DEBIAN_CLI_PACKAGE_RECOMMENDS ${WENDAX_LIBGIT2_PACKAGE})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Directories as Debian's tools make them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
