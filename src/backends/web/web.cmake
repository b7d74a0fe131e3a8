# web.cmake: the browser build (em++): the game's libraries, the page's back end and the picture converter.
# Included by the top level under emscripten instead of the desktop, headless and test targets.

# The converter decodes pictures with stb_image, a single header: take it from the build
# machine's copy, alone in a folder of its own, so no other host header is seen.
set(stb_found "")
foreach(dir /usr/include/stb /usr/local/include/stb /usr/include)
  if(NOT stb_found AND EXISTS ${dir}/stb_image.h)
    set(stb_found ${dir}/stb_image.h)
  endif()
endforeach()
if(NOT stb_found)
  message(FATAL_ERROR "stb_image.h not found (install libstb-dev)")
endif()
configure_file(${stb_found} ${CMAKE_CURRENT_BINARY_DIR}/stb-include/stb_image.h COPYONLY)

file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/backends/web/*.cpp)
add_executable(jigsaw16 ${web_sources}
  ${CMAKE_CURRENT_SOURCE_DIR}/src/app/options.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tools/convert.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tools/pcxwrite.cpp)
set_target_properties(jigsaw16 PROPERTIES SUFFIX ".js")
target_include_directories(jigsaw16 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tools)
# A system folder, so the library's own warnings are not ours.
target_include_directories(jigsaw16 SYSTEM PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/stb-include)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/tools/convert.cpp PROPERTIES
  COMPILE_OPTIONS "-Wno-sign-compare;-Wno-unused-function")
jigsaw_library(backend_common backends/common platform)
target_link_libraries(jigsaw16 PRIVATE backend_common game)
target_link_options(jigsaw16 PRIVATE
  -fexceptions
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=262144
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sMAXIMUM_MEMORY=1073741824
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=['_main','_web_import_picture','_web_puzzle_unsaved','_web_touch_state']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','addRunDependency','removeRunDependency']"
  )
# The page's files are packed at link time, one by one in name order (a whole folder would go in
# in the order the file system lists it, which differs between machines); a changed picture or
# help file links again.
foreach(packed data@/program pictures@/samples)
  string(REPLACE "@" ";" packed ${packed})
  list(GET packed 0 from)
  list(GET packed 1 to)
  file(GLOB files LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${from}/*)
  list(SORT files)
  foreach(f ${files})
    get_filename_component(n ${f} NAME)
    target_link_options(jigsaw16 PRIVATE "SHELL:--preload-file ${f}@${to}/${n}")
    set_property(TARGET jigsaw16 APPEND PROPERTY LINK_DEPENDS ${f})
  endforeach()
endforeach()
