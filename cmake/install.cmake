# Where `cmake --install` puts the program: the executable, its help page, its icons in the
# hicolor theme, a desktop entry, the MIME type of its save files, its AppStream metainfo, its
# manual page, its copyright and change log, at the places a Linux desktop looks for them.
include(GNUInstallDirs)

# The manual page and the change log are installed compressed, as Debian's policy asks (and man
# reads them so); -n leaves the time out, so that the same sources give the same files.
find_program(ARCSAGA_GZIP gzip REQUIRED)
set(ARCSAGA_DOC_BUILD_DIR ${PROJECT_BINARY_DIR}/doc)
set(compressed)
foreach(source resources/arcsaga-patch.1 packaging/changelog)
  get_filename_component(name ${source} NAME)
  set(output ${ARCSAGA_DOC_BUILD_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARCSAGA_DOC_BUILD_DIR}
    COMMAND ${ARCSAGA_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/${source} > ${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    COMMENT "Compressing ${name}" VERBATIM)
  list(APPEND compressed ${output})
endforeach()
add_custom_target(arcsaga_compressed_docs ALL DEPENDS ${compressed})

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
install(FILES ${ARCSAGA_DOC_BUILD_DIR}/arcsaga-patch.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ARCSAGA_DOC_BUILD_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${ARCSAGA_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
