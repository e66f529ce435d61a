# Installation into the freedesktop places and the Debian package.
#
#   cmake --install <build> --prefix /usr/local
#   cpack --config <build>/CPackConfig.cmake     (makes tracelon_<version>_<arch>.deb)

include(GNUInstallDirs)

install(TARGETS tracelon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/tracelon.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/tracelon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/tracelon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tracelon)
set(CPACK_PACKAGE_VENDOR "Tracelon")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "function plotter and root finder for a numerical-methods course")
set(CPACK_PACKAGE_DESCRIPTION
    "Tracelon plots one or two functions of x, typed as formulas, in a fixed plot box with a\n\
grid, axes and labels, and finds the roots of F1(x) - F2(x) = 0 on the plotted range by\n\
bisection and by the chord method side by side. The user interface speaks Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tracelon developers")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links come in through dpkg-shlibdeps where it is
# at hand; the fonts are read at run time (Liberation Sans for the windows,
# DejaVu Sans in its place and for the plot's labels), and so are Qt's own
# texts in the user's language (the context menus, the file dialog).
find_program(TRACELON_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TRACELON_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, qt6-translations-l10n")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), fonts-liberation, fonts-dejavu-core, qt6-translations-l10n")
endif()

include(CPack)
