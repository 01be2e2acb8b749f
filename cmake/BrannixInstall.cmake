# Installs Brannix as a desktop application (program, launcher, menu entry,
# AppStream metadata, icons) and configures CPack to build a Debian package of it.
include(GNUInstallDirs)

if(TARGET brannix)
  install(TARGETS brannix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET brannix-query)
  install(TARGETS brannix-query RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/docs/brannix-query.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The program writes its address list into the current directory, so the
# menu entry starts it through a launcher that moves to the user's data
# folder first.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/resources/brannix-launch
        DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/brannix.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/io.github.brannix.Brannix.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 32 48 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/apps/brannix.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brannix)
set(CPACK_PACKAGE_VENDOR "Brannix team")
set(CPACK_PACKAGE_CONTACT "Brannix team <brannix@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "QuakeWorld server status tool")
set(CPACK_PACKAGE_DESCRIPTION
    "Asks a QuakeWorld game server for its status over UDP and shows its settings and players.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brannix team <brannix@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps finds the linked libraries with their versions (Qt 6
# Widgets, Gui and Core, the C and C++ runtime); the font is named by hand,
# since nothing links it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
include(CPack)
