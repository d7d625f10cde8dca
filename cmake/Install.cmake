# Installing the game: `cmake --install build/release --prefix ~/.local` (or /usr/local) puts the
# program in bin/, its assets in share/haulway/ (found from the program's own place, so the
# installed game needs no checkout), and the desktop entry, icons, metainfo, man page and licence
# where a desktop and its software centre look. CPack builds a .deb and a .tar.gz of the same.
include(GNUInstallDirs)

set(HAULWAY_APP_ID org.haulway.Haulway)

install(TARGETS haulway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The developer tools beside the assets (the icon's drawing script) stay in the checkout.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/haulway
        PATTERN "*.py" EXCLUDE)

# The desktop entry names the installed program by its full path, so it starts from the menu
# whether or not the prefix's bin/ is on the PATH.
install(CODE "
  set(exec \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/haulway\")
  file(READ \"${CMAKE_SOURCE_DIR}/dist/haulway.desktop.in\" entry)
  string(REPLACE \"@EXEC@\" \"\${exec}\" entry \"\${entry}\")
  string(REPLACE \"@APP_ID@\" \"${HAULWAY_APP_ID}\" entry \"\${entry}\")
  set(where \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  message(STATUS \"Installing: \${where}/${HAULWAY_APP_ID}.desktop\")
  file(MAKE_DIRECTORY \"\${where}\")
  file(WRITE \"\${where}/${HAULWAY_APP_ID}.desktop\" \"\${entry}\")
")

foreach(size 48 64 128)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/icons/haulway-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${HAULWAY_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/haulway.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME ${HAULWAY_APP_ID}.png)
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/haulway.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${HAULWAY_APP_ID}.svg)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${HAULWAY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/dist/haulway.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Packages: `cpack --config build/release/CPackConfig.cmake -B build/packages`.
set(CPACK_PACKAGE_NAME haulway)
set(CPACK_PACKAGE_VENDOR "The Haulway developers")
set(CPACK_PACKAGE_CONTACT "The Haulway developers <haulway@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A 3D cargo-truck driving game")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
# Both packages hold the tree as it lands under /usr; the desktop entry's path is then /usr/bin.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries' packages come from the program itself; the font and the software GL
# driver are read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri")
include(CPack)
