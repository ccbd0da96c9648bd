# The fuzz targets' checks, each a function from one input's bytes to what it
# found wrong (checks/*_check.h). They are shared by the libFuzzer programs of
# the fuzz preset (fuzz/CMakeLists.txt) and by the regression test of the
# ordinary build (tests/fuzz_regressions), which needs no libFuzzer.
if(NOT TARGET wendax_fuzz_checks)
  add_library(wendax_fuzz_checks STATIC
    ${CMAKE_CURRENT_LIST_DIR}/checks/default_file_check.cpp
    ${CMAKE_CURRENT_LIST_DIR}/checks/fuzz_check.cpp
    ${CMAKE_CURRENT_LIST_DIR}/checks/html_strip_check.cpp
    ${CMAKE_CURRENT_LIST_DIR}/checks/line_reader_check.cpp
    ${CMAKE_CURRENT_LIST_DIR}/checks/mask_matcher_check.cpp
    ${CMAKE_CURRENT_LIST_DIR}/checks/scorer_check.cpp
  )
  target_include_directories(wendax_fuzz_checks PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(wendax_fuzz_checks PUBLIC wendax_engine)
endif()

# The targets, named as their directories under fuzz/corpus and
# fuzz/regressions.
set(WENDAX_FUZZ_TARGETS scorer mask_matcher line_reader html_strip default_file)
