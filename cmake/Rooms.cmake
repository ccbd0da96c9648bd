# A room of the code is one folder under src/ built as one library. A room
# may include the headers of the rooms it links and of none above it: each
# room's include directory is a folder of its own in the build tree that
# holds a single link, named as the room, to the room's sources. A target
# sees a room's headers only through that link, and only by linking the
# room, so an include of a room not linked (one above it, or beside it) does
# not compile: "walk/x.h" cannot be found from src/text, however the files
# are named.
#
#   wendax_room(NAME [QT] SOURCES file... [LINKS room-or-target...])
#
# makes the static library wendax_NAME from the folder's sources, linked to
# the rooms and targets given (PUBLIC: who links this room may use what it
# builds on, which are lower rooms still). A QT room (the dialog's) has its
# Qt classes' meta-objects and resources made (moc, rcc) and is built
# without the strict warnings of the code below the dialog, since Qt
# counts in int and qsizetype where the engine counts in size_t.
function(wendax_room name)
  cmake_parse_arguments(PARSE_ARGV 1 ROOM "QT" "" "SOURCES;LINKS")
  set(view "${PROJECT_BINARY_DIR}/rooms/${name}")
  file(MAKE_DIRECTORY "${view}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${view}/${name}" SYMBOLIC)
  add_library(wendax_${name} STATIC ${ROOM_SOURCES})
  target_include_directories(wendax_${name} PUBLIC "${view}")
  if(ROOM_QT)
    set_target_properties(wendax_${name} PROPERTIES AUTOMOC ON AUTORCC ON)
    target_link_libraries(wendax_${name} PUBLIC wendax_build_flags ${ROOM_LINKS})
  else()
    target_link_libraries(wendax_${name} PUBLIC wendax_build_flags ${ROOM_LINKS} PRIVATE wendax_strict_warnings)
  endif()
endfunction()
