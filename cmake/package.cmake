# package.cmake: `cpack -G DEB` makes jigsaw16_<version>_amd64.deb of what `cmake --install` puts
# in place. Configure with -DCMAKE_INSTALL_PREFIX=/usr so the paths built into the programs are
# the package's, and -DJIGSAW_INSTALL_GAMESDIR=games (scripts/build-package.sh does it all).
set(JIGSAW_MAINTAINER "The jigsaw16 developers <jigsaw16@users.noreply.github.com>"
  CACHE STRING "The Maintainer field of the Debian package")
set(JIGSAW_HOMEPAGE "https://jigsaw16.github.io/" CACHE STRING "The Homepage field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME jigsaw16)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The jigsaw16 developers")
set(CPACK_PACKAGE_CONTACT ${JIGSAW_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jigsaw-puzzle game in 16 colours")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pick a 16-colour picture, let the game cut it into 25 to 256 pieces, and
put it together again: in Tiled mode every piece is on the screen and you
exchange two at a time; in Drag 'n click mode the pieces lie in a box and
you place them one by one on an empty board. Look-alike pieces stand for
each other. It plays with the mouse or with the keyboard alone, saves a
puzzle to resume it later, and chirps through the PC speaker.
.
The package holds the game, six sample pictures, a launcher that plays in
a folder of the player's own, and jigsaw16-convert, which turns PNG, JPEG,
BMP and GIF pictures into 16-colour pictures for the game.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${JIGSAW_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${JIGSAW_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
