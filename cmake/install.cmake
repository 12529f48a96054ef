# Where `cmake --install` puts the program: the executable, its help page, its icons in the
# hicolor theme, a desktop entry, the MIME type of its save files, its AppStream metainfo and its
# manual page, at the places a Linux desktop looks for them.
include(GNUInstallDirs)

set(ARCSAGA_APPSTREAM_ID io.github.arcsaga_patch)

install(TARGETS arcsaga-patch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/arcsaga-patch.html
        DESTINATION ${CMAKE_INSTALL_DATADIR}/arcsaga-patch)
install(FILES ${PROJECT_SOURCE_DIR}/resources/arcsaga-patch.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/arcsaga-patch.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PROJECT_SOURCE_DIR}/resources/${ARCSAGA_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/arcsaga-patch.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${ARCSAGA_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
