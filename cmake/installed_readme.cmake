# The README as it is installed in MARTINGALE_README_DESTINATION, made at build time from the
# source README by write_installed_readme.cmake, and the files under docs/ that it links (its
# charts and documents) installed beside it, so that its links work where it is read. The list of
# those files is the README's own, read again whenever the README changes. The README itself is
# installed by the caller, in the form each package takes: MARTINGALE_INSTALLED_README names it.
set(MARTINGALE_INSTALLED_README ${PROJECT_BINARY_DIR}/installed/README.md)
add_custom_command(OUTPUT ${MARTINGALE_INSTALLED_README}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/README.md -DOUTPUT=${MARTINGALE_INSTALLED_README}
            -P ${PROJECT_SOURCE_DIR}/cmake/write_installed_readme.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/write_installed_readme.cmake VERBATIM)
add_custom_target(installed_readme ALL DEPENDS ${MARTINGALE_INSTALLED_README})

file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
# A link's text ends in "]", which a CMake list would take for the end of a bracket.
string(REPLACE "](" "<link>" readme "${readme}")
string(REGEX MATCHALL "<link>docs/[^)#\n]+" links "${readme}")
list(REMOVE_DUPLICATES links)
foreach(link IN LISTS links)
    string(SUBSTRING "${link}" 6 -1 linked)
    get_filename_component(folder ${linked} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/${linked} DESTINATION ${MARTINGALE_README_DESTINATION}/${folder})
endforeach()
