# data.cmake: the title screens and help files copied beside the program, one build rule a file,
# so a changed file is copied again by the next build and whatever runs the program sees it.
# jigsaw_copy_data(TARGET SOURCE-DIR DEST-DIR) makes TARGET (built by default) own the copies.
function(jigsaw_copy_data target src dst)
  file(GLOB files CONFIGURE_DEPENDS ${src}/*)
  set(outputs)
  foreach(file ${files})
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${dst}/${name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dst}
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${dst}/${name}
      DEPENDS ${file}
      COMMENT "Copying ${name}")
    list(APPEND outputs ${dst}/${name})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
