# Run by CPack on the files it has staged for the Debian package, before it builds the package
# (CPACK_PRE_BUILD_SCRIPTS): what Debian's own tools do to a package's files beyond a plain
# install.
#  - The executable loses its .comment and .note sections, as dh_strip takes them off: the
#    compiler's version strings are of no use in an installed program.
#  - The package's lintian overrides, each with its reason, go where lintian reads them.
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(program ${root}/bin/arcsaga-patch)
if(NOT EXISTS ${program})
  message(FATAL_ERROR "the staged program is missing: ${program}")
endif()
execute_process(COMMAND ${CPACK_ARCSAGA_STRIP} --remove-section=.comment --remove-section=.note ${program}
                RESULT_VARIABLE stripped)
if(NOT stripped EQUAL 0)
  message(FATAL_ERROR "${CPACK_ARCSAGA_STRIP} could not take the .comment section off ${program}")
endif()
# (file(COPY_FILE), not file(INSTALL), which would put the staging folder under DESTDIR again.)
set(overrides ${root}/share/lintian/overrides)
file(MAKE_DIRECTORY ${overrides})
file(COPY_FILE ${CPACK_ARCSAGA_LINTIAN_OVERRIDES} ${overrides}/arcsaga-patch)
file(CHMOD ${overrides}/arcsaga-patch PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
