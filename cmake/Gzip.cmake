# wendax_add_gzipped(TARGET INPUT OUTPUT): makes OUTPUT, INPUT compressed
# as Debian wants its manual pages and changelogs (gzip -9n: the best
# compression, and neither the file's name nor its time inside, so the same
# input always gives the same bytes), as part of the build target TARGET.

find_program(GZIP_EXECUTABLE gzip REQUIRED)

function(wendax_add_gzipped target input output)
  string(REGEX REPLACE "\\.gz$" "" uncompressed ${output})
  get_filename_component(output_dir ${output} DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${input} ${uncompressed}
    COMMAND ${GZIP_EXECUTABLE} -9nf ${uncompressed}
    DEPENDS ${input}
    COMMENT "Compressing ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
