# The Debian package (cpack -G DEB), with the documents Debian's policy asks of every package.
set(VELMORA_PACKAGE_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/velmora)
set(VELMORA_PACKAGE_SOURCES ${PROJECT_SOURCE_DIR}/resources/package)

# Debian wants the changelog and the manual page compressed to the maximum and without a
# timestamp, so that a rebuild gives the same bytes.
set(velmora_compressed)
foreach(document IN ITEMS changelog velmora.1)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/package/${document}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/package
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${VELMORA_PACKAGE_SOURCES}/${document}
            ${PROJECT_BINARY_DIR}/package/${document}.gz
    DEPENDS ${VELMORA_PACKAGE_SOURCES}/${document}
    VERBATIM)
  list(APPEND velmora_compressed ${PROJECT_BINARY_DIR}/package/${document}.gz)
endforeach()
add_custom_target(velmora_package_documents ALL DEPENDS ${velmora_compressed})

install(FILES ${VELMORA_PACKAGE_SOURCES}/copyright ${PROJECT_BINARY_DIR}/package/changelog.gz
        DESTINATION ${VELMORA_PACKAGE_DOCDIR})
install(FILES ${PROJECT_BINARY_DIR}/package/velmora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${VELMORA_RELEASE})
set(CPACK_PACKAGE_VENDOR "Velmora developers")
set(CPACK_PACKAGE_CONTACT "Velmora maintainers <maintainers@velmora.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop clock that runs fast in working hours")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora shows the time of day in large red text in one resizable window,
refreshed once a second and scaled to the size of the window.

From 09:00 to 18:00 it runs fast by 61200/60300, reckoned from midnight, so
that 16:45 reads 17:00; outside those hours it shows the true time. It reads
and writes no files and keeps no settings.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://velmora.org/")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries come from dpkg-shlibdeps. The clock's font is Liberation Sans (standing in
# for Arial), and Qt's X11 platform plugin, without which no window opens, is only a recommendation
# of Qt's own packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-qpa-plugins")
# Native Wayland sessions use it; without it the program falls back to XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

set(CPACK_GENERATOR DEB)
include(CPack)
