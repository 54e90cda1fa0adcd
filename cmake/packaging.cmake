# Packages made with CPack from what the build installs: a .tar.gz and a .deb on Linux
# (the four programs, their manual pages, the README with the charts and documents it links, and
# the licence, in Debian's form in the .deb), a .zip on Windows (martingale.exe,
# martingale-lines.exe, martingale-odds.exe, the README with what it links, and the licence).
set(CPACK_PACKAGE_NAME martingale)
set(CPACK_PACKAGE_VENDOR "the martingale developers")
set(CPACK_PACKAGE_CONTACT "the martingale developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "plays the doubling betting system for ever and prints a running tally")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME win64)
else()
    set(CPACK_GENERATOR TGZ DEB)
    # One package each, of the components package_components.cmake names for it.
    set(CPACK_DEB_COMPONENT_INSTALL ON)
    set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
    set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
    set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_components.cmake)
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MARTINGALE_MAINTAINER}")
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
# The summary above is the first line of the description, this the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "martingale simulates a doubling player on an even-chance game without end
and prints the series played, won and lost and the capital after every 10,000
series. martingale-lines writes any line or window of that endless output at
once, and says when a bankroll runs out. martingale-odds gives the exact odds
of the doubling system at any table, beside simulated players. plot-capital
draws a chart of its output with gnuplot.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnuplot-nox | gnuplot")  # for plot-capital and martingale-odds --chart

include(CPack)
