# SPDX-FileCopyrightText: 2026 The Brannix developers
# SPDX-License-Identifier: MIT

# Installs Brannix as a desktop application (program, launcher, menu entry,
# AppStream metadata, icons, the licence) and configures CPack to build a
# Debian package of it.
include(GNUInstallDirs)

install(TARGETS brannix brannix-query RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Our code is built without the compiler's note (-fno-ident), but the C
# runtime's start files bring one; it serves nothing in an installed program.
# lintian's remaining informational note, hardening-no-fortify-functions on
# brannix, is its known false positive: the window calls memcpy, memmove and
# memset only where the compiler cannot know the sizes (Qt's and the
# standard library's inline copies), so no call can take a checked form.
install(CODE "
  foreach(program brannix brannix-query)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
      COMMAND_ERROR_IS_FATAL ANY)
  endforeach()")

# The changelog's newest entry is the version being built, so the package
# cannot carry release notes of another version.
set(brannix_changelog ${PROJECT_SOURCE_DIR}/CHANGELOG)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${brannix_changelog})
file(STRINGS ${brannix_changelog} changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^brannix \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "CHANGELOG starts with '${changelog_head}', not version ${PROJECT_VERSION}")
endif()

# Manual pages and the changelog are installed as Debian keeps them:
# compressed with gzip -9, without a name or a timestamp in the header, so
# that the same sources always give the same bytes.
find_program(BRANNIX_GZIP gzip REQUIRED)
set(brannix_compressed)
function(brannix_compress source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${BRANNIX_GZIP} -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  list(APPEND brannix_compressed ${output})
  set(brannix_compressed ${brannix_compressed} PARENT_SCOPE)
endfunction()
foreach(page brannix brannix-launch brannix-query)
  brannix_compress(${PROJECT_SOURCE_DIR}/docs/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
brannix_compress(${brannix_changelog} ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/man)
add_custom_target(brannix_compressed_docs ALL DEPENDS ${brannix_compressed})

install(FILES ${PROJECT_SOURCE_DIR}/resources/bash-completion/brannix-query
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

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

# Debian wants the licence at /usr/share/doc/<package>/copyright in its
# machine-readable format, and CPack's DEB generator writes none. It is made
# from LICENSE, so the package and the source tree cannot name different terms.
set(brannix_licence ${PROJECT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${brannix_licence})
file(READ ${brannix_licence} licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" licence_holder "${licence}")
set(licence_holder ${CMAKE_MATCH_1})
string(FIND "${licence}" "Permission is hereby granted" terms_start)
if(NOT licence_holder OR terms_start EQUAL -1)
  message(FATAL_ERROR "${brannix_licence} lacks its copyright line or the MIT terms")
endif()
string(SUBSTRING "${licence}" ${terms_start} -1 licence_terms)
string(STRIP "${licence_terms}" licence_terms)
# The format's continuation lines start with a space; an empty line is " .".
string(REPLACE "\n\n" "\n.\n" licence_terms "${licence_terms}")
string(REPLACE "\n" "\n " licence_terms "${licence_terms}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/copyright @ONLY CONTENT
[[Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: brannix

Files: *
Copyright: @licence_holder@
License: MIT
 @licence_terms@
]])
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brannix)
set(CPACK_PACKAGE_VENDOR "Brannix team")
set(CPACK_PACKAGE_CONTACT "Brannix team <brannix@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "QuakeWorld server status tool")
# CPack indents the lines after the first for the control file; Debian shows
# each as it is, so none is longer than 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Brannix asks QuakeWorld game servers for their status over UDP and shows
their settings and players in a small window. brannix-query, the
command-line companion, reports many servers at once as text or JSON.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brannix team <brannix@example.org>")
# It queries game servers and plays no game, so it is a network tool.
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps finds the linked libraries with their versions (Qt 6
# Widgets, Gui and Core, the C and C++ runtime); the font is named by hand,
# since nothing links it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
include(CPack)
