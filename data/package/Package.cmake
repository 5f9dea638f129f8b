# The Debian binary package of the installed copy: `cpack -G DEB` in a build
# folder makes brikkamo_<version>_amd64.deb, installing under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brikkamo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Brikkamo makers <author@bk.test>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-block puzzle game")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE http://brikkamo.example)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Bricks of one to five square cells fall into a well ten cells wide and
twenty high; move them, turn them and throw them down to fill whole rows.
Three game types deal the bricks of four cells, of five cells, or all of
them. The cells are drawn from bricks schemes, and a builder makes new
schemes from the player's own pictures. The game keeps the ten best results
of each game type and plays sound effects and MIDI music of its own.")
# The linked libraries come from dpkg-shlibdeps. The sound needs SDL, the
# music FluidSynth and the pictures libjpeg, which the program opens at run
# time so that no linked library names them, and a General MIDI soundfont.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libfluidsynth3 (>= 2.3.0), libsdl2-2.0-0 (>= 2.0.0), libjpeg62-turbo (>= 1.3.1), timgm6mb-soundfont | fluid-soundfont-gm")
# A build with debug information still packages a lean program.
set(CPACK_STRIP_FILES ON)
# Installing and packaging need only the game, not every tool and test of the
# build folder: build the game first (package.sh does).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
