# Debian's hardening flags, the ones `dpkg-buildflags` gives with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all: fortified C library calls, the
# strong stack protector, format checks and a fully read-only GOT (RELRO
# with BIND_NOW), in position-independent executables. They are for the
# builds one would ship: _FORTIFY_SOURCE needs an optimised build and gets
# in the way of the sanitizers' own checks, so Debug and sanitizer builds
# (asan, fuzz) are left as they are. tests/packaging/hardening_test.sh checks the
# built programs for them.

option(WENDAX_HARDEN "Build release-type builds without sanitizers with Debian's hardening flags" ON)

set(WENDAX_HARDENED OFF)
if(WENDAX_HARDEN AND NOT WENDAX_SANITIZE
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(WENDAX_HARDENED ON)
endif()

if(WENDAX_HARDENED)
  # Position-independent executables need no flag here: Debian's compilers
  # make them by default (dpkg-buildflags lists pie as a builtin), and Qt's
  # targets ask for -fPIC themselves; -fPIE would break Qt's reduced
  # relocations. -U first: a compiler that defines _FORTIFY_SOURCE itself
  # would otherwise warn of a redefinition, an error under -Werror.
  target_compile_options(wendax_build_flags INTERFACE
    -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong
    -Wformat -Werror=format-security -Wdate-time)
  target_link_options(wendax_build_flags INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()
