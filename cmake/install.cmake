# Where `cmake --install` puts the program: the executable, its help page, its icons in the
# hicolor theme and a desktop entry, at the places a Linux desktop looks for them.
include(GNUInstallDirs)

install(TARGETS arcsaga-patch RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/arcsaga-patch.html
        DESTINATION ${CMAKE_INSTALL_DATADIR}/arcsaga-patch)
install(FILES ${PROJECT_SOURCE_DIR}/resources/arcsaga-patch.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${ARCSAGA_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
