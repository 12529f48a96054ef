# `cpack -G DEB` in the build folder: a Debian package of what cmake/install.cmake installs,
# under /usr. Its dependencies come from the libraries the executable links (dpkg-shlibdeps,
# from dpkg-dev), plus the Qt platform plug-ins it cannot start without.
set(CPACK_PACKAGE_NAME arcsaga-patch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "arcsaga-patch maintainers <arcsaga-patch@users.noreply.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "change a realm's national power or a general's status in ARCVALE SAGA save files")
# Lines of at most 79 characters: dpkg shows them indented by one space on 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Desktop program (Qt 6) that changes values in the save files (avsave*.dat)\n\
of the strategy game ARCVALE SAGA: a realm's national power or a general's\n\
status. It finds the record by the values the game shows, offers each place\n\
found in an edit dialog and writes the accepted change back in place, keeping\n\
a backup and a change history that can undo it. Japanese interface.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/arcsaga-patch/arcsaga-patch)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A tool for a game's files, not a game: Debian's games section is for programs in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# Qt's own dialogs in Japanese, the faces with the metrics of the screens' designed fonts, and
# Qt's Wayland plug-in for a Wayland session without XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-ipafont-gothic, qt6-wayland")
set(CPACK_GENERATOR DEB)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_staging.cmake)
# Read by that script (CPack passes on only variables named CPACK_*).
set(CPACK_ARCSAGA_STRIP ${CMAKE_STRIP})
set(CPACK_ARCSAGA_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides)
include(CPack)
