# Installing Tavrel where a Linux desktop finds it, and the Debian package built from that.
#
#   cmake --install build [--prefix /usr]   the program, its renderer and data generator, the
#                                            sample data, the desktop entry, the AppStream
#                                            metadata, the icons, the manual pages, the
#                                            copyright and the changelog
#   cd build && cpack -G DEB                 tavrel_<version>_<arch>.deb  (`make package`)

include(GNUInstallDirs)

# Who answers for the program: the package's maintainer, and the contact in its copyright
# file and changelog.
set(TAVREL_CONTACT "Tavrel developers <developers@tavrel.io>" CACHE STRING
    "The project's contact, as Name <address>: the package's maintainer")
# The project's web page, for the package's Homepage field; none by default.
set(TAVREL_HOMEPAGE "" CACHE STRING "The project's web page (the package's Homepage field), if it has one")
# The program's own data folder under the share directory: the sample data, where the
# desktop entry starts the program. Debian's documentation folder is named after the package.
set(TAVREL_DATADIR ${CMAKE_INSTALL_DATADIR}/tavrel)
set(TAVREL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/tavrel)
# Folders as Debian's policy has them, whatever the umask of the one who installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The program and its two tools (the renderer, and the data generator whose command the signal
# designer shows); any may not be part of a partial build. The C library's start-up
# objects bring the compiler's identification (.comment), which the installed programs do
# without.
foreach(program tavrel tavrel-render tavrel-datagen)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
    if(CMAKE_OBJCOPY)
      install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")"
              COMPONENT Runtime)
    endif()
  endif()
endforeach()

# The output module (printing and SVG pictures), loaded by the programs on first use, in the
# program's private library folder.
install(TARGETS tavrel_output LIBRARY DESTINATION ${TAVREL_MODULEDIR} COMPONENT Runtime)
if(CMAKE_OBJCOPY)
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TAVREL_MODULEDIR}/libtavrel-output.so\")"
          COMPONENT Runtime)
endif()

# The two shipped data files, so that FFT > load shows the sample sine at first try.
install(FILES ${PROJECT_SOURCE_DIR}/data/FloatingIn.txt ${PROJECT_SOURCE_DIR}/data/FloatingTri.txt
  DESTINATION ${TAVREL_DATADIR} COMPONENT Runtime)

# The desktop entry starts the program in the data folder. That folder depends on the prefix
# installed to (which the package's build gives only when it installs), so the working-folder
# line is added then.
install(CODE "
  file(READ \"${PROJECT_SOURCE_DIR}/res/tavrel.desktop\" entry)
  string(APPEND entry \"Path=\${CMAKE_INSTALL_PREFIX}/${TAVREL_DATADIR}\\n\")
  file(WRITE \"${CMAKE_CURRENT_BINARY_DIR}/install/tavrel.desktop\" \"\${entry}\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
       FILES \"${CMAKE_CURRENT_BINARY_DIR}/install/tavrel.desktop\")
" COMPONENT Runtime)
# Shell completion of the three programs: one file, loaded by the name of each.
foreach(program tavrel tavrel-render tavrel-datagen)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/completion/tavrel RENAME ${program}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT Runtime)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/res/io.tavrel.Tavrel.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT Runtime)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/res/icons/hicolor/${size}x${size}/apps/tavrel.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT Runtime)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/res/icons/hicolor/scalable/apps/tavrel.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT Runtime)

# The manual pages, English and Japanese, and the changelog, compressed as Debian has them
# (gzip -9, no name or time stamp inside, so that the same sources give the same bytes).
find_program(TAVREL_GZIP gzip REQUIRED)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog @ONLY)
set(tavrel_compressed)
function(tavrel_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
    COMMAND sh -c "'${TAVREL_GZIP}' -9nc '${source}' > '${target}'"
    DEPENDS ${source} VERBATIM)
  set(tavrel_compressed ${tavrel_compressed} ${target} PARENT_SCOPE)
endfunction()
foreach(page tavrel tavrel-render tavrel-datagen)
  foreach(lang en ja)
    set(dir man1)
    set(src ${PROJECT_SOURCE_DIR}/man/${page}.1)
    if(lang STREQUAL "ja")
      set(dir ja/man1)
      set(src ${PROJECT_SOURCE_DIR}/man/ja/${page}.1)
    endif()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/packaging/${lang}-${page}.1.gz)
    tavrel_gzip(${src} ${out})
    install(FILES ${out} RENAME ${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${dir} COMPONENT Runtime)
  endforeach()
endforeach()
tavrel_gzip(${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
add_custom_target(tavrel_packaging_files ALL DEPENDS ${tavrel_compressed})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${TAVREL_DOCDIR} COMPONENT Runtime)
# What lintian reports of the package that is as intended, each with its reason.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides RENAME tavrel
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT Runtime)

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
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVREL_CONTACT}")
set(CPACK_PACKAGE_CONTACT "${TAVREL_CONTACT}")
# Installed under the packaging prefix with DESTDIR, so that what is written at install time
# (the desktop entry's working folder) names /usr, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description under the summary line; CPack indents its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Tavrel reads a sampled sine wave and a trig table from two text files, runs an\niterative radix-2 FFT whose twiddle factors all come from that table, and plots\nthe input, the table, the spectrum and the power spectrum in one window with a\nJapanese interface. tavrel-render draws the same screens into image files.")
# Library dependencies from the programs themselves (dpkg-shlibdeps); the Japanese font
# and Qt's translations are not linked, so they are named. The X11 platform plug-in comes
# with Qt's GUI library; the Wayland one, which a Wayland session runs natively, is
# recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
if(TAVREL_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TAVREL_HOMEPAGE}")
endif()
include(CPack)
