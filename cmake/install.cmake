# install.cmake: where `cmake --install` puts the game, the converter, their data and the desktop entry.
set(JIGSAW_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/jigsaw16)
# Debian puts games (and their tools) in /usr/games: the package sets this to "games".
set(JIGSAW_INSTALL_GAMESDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Where the game and its launcher are installed")

install(TARGETS jigsaw16 RUNTIME DESTINATION ${JIGSAW_INSTALL_GAMESDIR})
if(TARGET jigsaw16-convert)
  install(TARGETS jigsaw16-convert RUNTIME DESTINATION ${JIGSAW_INSTALL_GAMESDIR})
endif()

# Title screens and help files, where the installed game looks for them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${JIGSAW_INSTALL_DATA}
  FILES_MATCHING PATTERN "*.CPX" PATTERN "*.HLP")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/pictures/ DESTINATION ${JIGSAW_INSTALL_DATA}/pictures
  FILES_MATCHING PATTERN "*.PCX")

# The desktop starts the game through the launcher, in a folder of the player's own.
# The launcher finds the samples beside itself first (an install moved with --prefix), then at
# the configured place.
set(JIGSAW_PICTURES_DIR ${CMAKE_INSTALL_FULL_DATADIR}/jigsaw16/pictures)
file(RELATIVE_PATH JIGSAW_PICTURES_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${JIGSAW_INSTALL_GAMESDIR} ${JIGSAW_PICTURES_DIR})
configure_file(${PROJECT_SOURCE_DIR}/packaging/jigsaw16-launch ${PROJECT_BINARY_DIR}/packaging/jigsaw16-launch @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/jigsaw16-launch DESTINATION ${JIGSAW_INSTALL_GAMESDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/jigsaw16.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/jigsaw16.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
foreach(size 16 32 48 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/jigsaw16-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME jigsaw16.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/io.github.jigsaw16.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the changelog go in compressed (without a time stamp, so builds are
# reproducible); the launcher's page is the game's.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(jigsaw_gzipped)
foreach(doc man/jigsaw16.6 man/jigsaw16-convert.1 changelog)
  get_filename_component(name ${doc} NAME)
  set(out ${PROJECT_BINARY_DIR}/packaging/${name})
  add_custom_command(OUTPUT ${out}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/${doc} ${out}
    COMMAND ${GZIP_PROGRAM} -9nf ${out}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${doc} VERBATIM)
  list(APPEND jigsaw_gzipped ${out}.gz)
endforeach()
add_custom_target(jigsaw16-docs ALL DEPENDS ${jigsaw_gzipped})
file(CREATE_LINK jigsaw16.6.gz ${PROJECT_BINARY_DIR}/packaging/jigsaw16-launch.6.gz SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/packaging/jigsaw16.6.gz ${PROJECT_BINARY_DIR}/packaging/jigsaw16-launch.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_BINARY_DIR}/packaging/jigsaw16-convert.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
