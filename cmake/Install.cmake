# What `cmake --install` puts where, with the usual GNU directory layout:
# the programs, the desktop entry and its icon, the AppStream metadata, the
# manual pages (compressed, as Debian wants them) and the bash, zsh and fish
# completions. Each file belongs to one of two components, which become
# the two Debian packages (cmake/Packaging.cmake): `cli`, wendax-cli with
# its page and completions, which needs no Qt, and `dialog`, the dialog.

include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Gzip.cmake)

set(WENDAX_DIST_DIR ${PROJECT_SOURCE_DIR}/dist)

install(TARGETS wendax-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)

# The completions go where Debian's shells look for them, below the prefix:
# bash-completion's completionsdir (as its pkg-config file says, when it is
# there), zsh's vendor-completions and fish's vendor_completions.d.
set(WENDAX_BASH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_get_variable(BASH_COMPLETION_DIR bash-completion completionsdir)
  pkg_get_variable(BASH_COMPLETION_PREFIX bash-completion prefix)
  if(BASH_COMPLETION_DIR AND BASH_COMPLETION_PREFIX)
    file(RELATIVE_PATH WENDAX_BASH_COMPLETION_DIR ${BASH_COMPLETION_PREFIX} ${BASH_COMPLETION_DIR})
  endif()
endif()
install(FILES ${WENDAX_DIST_DIR}/bash-completion/wendax-cli DESTINATION ${WENDAX_BASH_COMPLETION_DIR} COMPONENT cli)
install(FILES ${WENDAX_DIST_DIR}/zsh-completion/_wendax-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT cli)
install(FILES ${WENDAX_DIST_DIR}/fish-completion/wendax-cli.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT cli)

# The manual page of wendax-cli is made from its --help and --version by
# help2man, so it never disagrees with the program.
find_program(HELP2MAN_EXECUTABLE help2man)
if(HELP2MAN_EXECUTABLE)
  set(WENDAX_CLI_MAN ${PROJECT_BINARY_DIR}/man/wendax-cli.1)
  add_custom_command(
    OUTPUT ${WENDAX_CLI_MAN}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${HELP2MAN_EXECUTABLE} --no-info --section=1
            --include=${WENDAX_DIST_DIR}/man/wendax-cli.h2m
            --output=${WENDAX_CLI_MAN} $<TARGET_FILE:wendax-cli>
    DEPENDS wendax-cli ${WENDAX_DIST_DIR}/man/wendax-cli.h2m
    COMMENT "Making the manual page of wendax-cli"
    VERBATIM)
  wendax_add_gzipped(wendax_man ${WENDAX_CLI_MAN} ${WENDAX_CLI_MAN}.gz)
  install(FILES ${WENDAX_CLI_MAN}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
else()
  message(STATUS "help2man not found: the manual page of wendax-cli is not made")
endif()

if(TARGET wendax)
  install(TARGETS wendax RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT dialog)
  wendax_add_gzipped(wendax_dialog_man ${WENDAX_DIST_DIR}/man/wendax.1 ${PROJECT_BINARY_DIR}/man/wendax.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/man/wendax.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT dialog)
  install(FILES ${WENDAX_DIST_DIR}/wendax.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT dialog)
  install(FILES ${WENDAX_DIST_DIR}/org.wendax.wendax.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT dialog)
  foreach(size IN ITEMS 16 24 32 48 64 128 256)
    set(icon ${PROJECT_SOURCE_DIR}/res/icons/wendax-${size}.png)
    if(EXISTS ${icon})
      install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
              RENAME wendax.png COMPONENT dialog)
    endif()
  endforeach()
  if(EXISTS ${PROJECT_SOURCE_DIR}/res/icons/wendax.svg)
    install(FILES ${PROJECT_SOURCE_DIR}/res/icons/wendax.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT dialog)
  endif()
endif()

# Stripping (cpack with CPACK_STRIP_FILES, `cmake --install --strip`) also
# drops the .comment and .note sections, which only name the compiler, as
# Debian's dh_strip does: each component its own program.
foreach(component_program IN ITEMS cli:wendax-cli dialog:wendax)
  string(REPLACE ":" ";" pair ${component_program})
  list(GET pair 0 component)
  list(GET pair 1 program)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
      if(EXISTS \"\${file}\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note \"\${file}\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endif()" COMPONENT ${component})
endforeach()
