# Install layout (cmake --install) and the Debian package (cpack -G DEB).
#
#   <prefix>/bin/bidlark, bidlark-cli
#   <prefix>/<libdir>/bidlark/bidlark-cli-commands.so  (the commands bidlark-cli loads)
#   <prefix>/share/bidlark/language/*.lang, help/*      (found by runtimeFolder())
#   <prefix>/share/applications, icons/hicolor, metainfo, man/man1
#
# An installed program keeps its database and settings in the user's data folder.

set(BIDLARK_APP_ID org.bidlark.Bidlark)
set(BIDLARK_RES ${CMAKE_SOURCE_DIR}/resources)

install(DIRECTORY ${BIDLARK_RES}/language/ DESTINATION ${CMAKE_INSTALL_DATADIR}/bidlark/language
        FILES_MATCHING PATTERN "*.lang")
install(DIRECTORY ${BIDLARK_RES}/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/bidlark/help
        FILES_MATCHING PATTERN "*.html" PATTERN "*.png" PATTERN "*.css")

if(BIDLARK_BUILD_GUI)
  install(FILES ${BIDLARK_RES}/desktop/${BIDLARK_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${BIDLARK_RES}/desktop/${BIDLARK_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${BIDLARK_RES}/desktop/icons/${size}x${size}/bidlark.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${BIDLARK_APP_ID}.png)
  endforeach()
endif()

# Debian wants manual pages compressed.
set(BIDLARK_MAN_GZ ${CMAKE_BINARY_DIR}/man/bidlark-cli.1.gz)
add_custom_command(OUTPUT ${BIDLARK_MAN_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND gzip -9 -n -c ${BIDLARK_RES}/desktop/bidlark-cli.1 > ${BIDLARK_MAN_GZ}
  DEPENDS ${BIDLARK_RES}/desktop/bidlark-cli.1)
add_custom_target(bidlark_man ALL DEPENDS ${BIDLARK_MAN_GZ})
install(FILES ${BIDLARK_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bidlark)
set(CPACK_PACKAGE_VENDOR "The Bidlark developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "eBay price tracker: what things really sell for")
set(CPACK_PACKAGE_DESCRIPTION
    "Bidlark stores eBay items under categories and products of your own, keeps them current\n"
    "by downloading their pages again, and turns them into market statistics, charts, a printed\n"
    "report, price alarms and end-of-auction warnings. bidlark-cli works on the same data.")
set(CPACK_PACKAGE_CONTACT "The Bidlark developers <developers@bidlark.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.bidlark.org/")
# Library dependencies come from dpkg-shlibdeps; these are loaded at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6webenginecore6-bin")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
