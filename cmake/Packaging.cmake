# Installation into the freedesktop places and the Debian package.
#
#   cmake --install <build> --prefix /usr/local
#   cpack --config <build>/CPackConfig.cmake     (makes tracelon_<version>_<arch>.deb)

include(GNUInstallDirs)

# The package's maintainer, in its control file and its changelog: a
# distributor sets their own.
set(TRACELON_MAINTAINER "Tracelon maintainers <maintainers@tracelon.invalid>"
    CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")
if(NOT TRACELON_MAINTAINER MATCHES "^[^<>@,]+ <[^<>@, ]+@[^<>@, ]+\\.[^<>@, ]+>$")
  message(FATAL_ERROR
          "TRACELON_MAINTAINER must read \"Name <address>\", not \"${TRACELON_MAINTAINER}\"")
endif()

install(TARGETS tracelon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The desktop entry, the AppStream metadata and its screenshot, the manual
# page, the changelog and the copyright file.
add_subdirectory(${PROJECT_SOURCE_DIR}/data)
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/screenshot)
install(FILES ${PROJECT_SOURCE_DIR}/data/tracelon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/tracelon.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tracelon)
set(CPACK_PACKAGE_VENDOR "Tracelon")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "function plotter and root finder for a numerical-methods course")
# Lines of at most 79 characters, which lintian's 80 columns take with the
# space before each.
set(CPACK_PACKAGE_DESCRIPTION
    "Tracelon plots one or two functions of x, typed as formulas, in a fixed plot\n\
box with a grid, axes and labels, and finds the roots of F1(x) - F2(x) = 0 on\n\
the plotted range by bisection and by the chord method side by side. The user\n\
interface speaks Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TRACELON_MAINTAINER}")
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
