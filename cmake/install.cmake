# install.cmake: where `cmake --install` puts the game, the converter, their data and the desktop entry.
set(JIGSAW_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/jigsaw16)

install(TARGETS jigsaw16 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET jigsaw16-convert)
  install(TARGETS jigsaw16-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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
file(RELATIVE_PATH JIGSAW_PICTURES_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${JIGSAW_PICTURES_DIR})
configure_file(${PROJECT_SOURCE_DIR}/packaging/jigsaw16-launch ${PROJECT_BINARY_DIR}/packaging/jigsaw16-launch @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/jigsaw16-launch DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/jigsaw16.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/jigsaw16.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
