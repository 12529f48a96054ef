# `cpack -G DEB` in the build folder: a Debian package of what cmake/install.cmake installs,
# under /usr. Its dependencies come from the libraries the executable links (dpkg-shlibdeps,
# from dpkg-dev), plus the Qt platform plug-ins it cannot start without.
set(CPACK_PACKAGE_NAME arcsaga-patch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "arcsaga-patch maintainers <arcsaga-patch@users.noreply.invalid>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "change a realm's national power or a general's status in ARCVALE SAGA save files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Desktop program (Qt 6) that changes values in the save files (avsave*.dat) of the\n\
strategy game ARCVALE SAGA: a realm's national power or a general's status. It finds\n\
the record by the values the game shows, offers each place found in an edit dialog\n\
and writes the accepted change back in place, keeping a backup. Japanese interface.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# Qt's own dialogs in Japanese, and the faces with the metrics of the screens' designed fonts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-ipafont-gothic")
set(CPACK_GENERATOR DEB)
include(CPack)
