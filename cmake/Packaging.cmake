# Installing Tavrel where a Linux desktop finds it, and the Debian package built from that.
#
#   cmake --install build [--prefix /usr]   the program, its renderer, the desktop entry,
#                                            the AppStream metadata and the icons
#   cd build && cpack -G DEB                 tavrel_<version>_<arch>.deb  (`make package`)

include(GNUInstallDirs)

# The two programs; either may not be part of a partial build.
foreach(program tavrel tavrel-render)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
  endif()
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/res/tavrel.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Runtime)
install(FILES ${PROJECT_SOURCE_DIR}/res/io.tavrel.Tavrel.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT Runtime)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/res/icons/hicolor/${size}x${size}/apps/tavrel.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT Runtime)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/res/icons/hicolor/scalable/apps/tavrel.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT Runtime)

# The Debian package. Only the Runtime component goes in: no test or benchmark programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VENDOR "Tavrel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL Runtime)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Runtime;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tavrel developers")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description under the summary line; CPack indents its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Tavrel reads a sampled sine wave and a trig table from two text files, runs an\niterative radix-2 FFT whose twiddle factors all come from that table, and plots\nthe input, the table, the spectrum and the power spectrum in one window with a\nJapanese interface. tavrel-render draws the same screens into image files.")
# Library dependencies from the programs themselves (dpkg-shlibdeps); the Japanese font
# and Qt's image, platform and translation plug-ins are not linked, so they are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-qpa-plugins, qt6-translations-l10n")
include(CPack)
