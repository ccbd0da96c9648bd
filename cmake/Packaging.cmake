# The Debian package, made by CPack: `cpack -G DEB` in a build directory.
# dpkg-shlibdeps works out the dependencies on Debian's Qt 6 and C++ runtime
# packages from the programs themselves.

set(CPACK_PACKAGE_NAME wendax)
set(CPACK_PACKAGE_VENDOR "The Wendax developers")
set(CPACK_PACKAGE_CONTACT "The Wendax developers <wendax@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find the lines in text and HTML files that are similar to a search text")
set(CPACK_PACKAGE_DESCRIPTION "Wendax scores every line of the chosen files against a search \
text and lists the lines that score above a threshold, best first. It has a Qt 6 desktop \
dialog (wendax) and a command-line tool (wendax-cli).")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
