# The documentation in the form Debian's packages carry it, for the .deb: the copyright file in
# Debian's machine-readable format, made from LICENSE; the changelog; and the changelog, the
# README made for installing and the manual pages compressed with gzip -9n (no name or time
# stamp in the header, so the bytes follow from the text alone). They are the install component
# debian_docs; the .tar.gz and `cmake --install` take the plain files of plain_docs instead (see
# package_components.cmake).
set(MARTINGALE_MAINTAINER "the martingale developers <developers@martingale.invalid>")
set(debian_dir ${PROJECT_BINARY_DIR}/debian)

file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
    message(FATAL_ERROR "LICENSE is not the MIT licence under one copyright line")
endif()
set(MARTINGALE_COPYRIGHT "${CMAKE_MATCH_1}")
# The licence's text as a field's continuation lines: each begins with a blank, an empty one is " .".
string(REPLACE "\n\n" "\n.\n" licence_text "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " MARTINGALE_LICENCE_TEXT " ${licence_text}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${debian_dir}/copyright @ONLY)

configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${debian_dir}/changelog @ONLY)
file(STRINGS ${debian_dir}/changelog latest_entry LIMIT_COUNT 1)
if(NOT latest_entry MATCHES "^martingale \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "the changelog's latest entry is not version ${PROJECT_VERSION}: ${latest_entry}")
endif()

# gzip_for_debian(source compressed): compressed, made from source at build time.
set(compressed_files)
function(gzip_for_debian source compressed)
    add_custom_command(OUTPUT ${compressed}
        COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${source} ${compressed}
        DEPENDS ${source} VERBATIM)
    set(compressed_files ${compressed_files} ${compressed} PARENT_SCOPE)
endfunction()
gzip_for_debian(${debian_dir}/changelog ${debian_dir}/changelog.gz)
gzip_for_debian(${MARTINGALE_INSTALLED_README} ${debian_dir}/README.md.gz)
foreach(page martingale.1 martingale-lines.1 martingale-odds.1 plot-capital.1)
    gzip_for_debian(${PROJECT_BINARY_DIR}/docs/${page} ${debian_dir}/${page}.gz)
    install(FILES ${debian_dir}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT debian_docs EXCLUDE_FROM_ALL)
endforeach()
add_custom_target(debian_documentation ALL DEPENDS ${compressed_files})

install(FILES ${debian_dir}/copyright ${debian_dir}/changelog.gz ${debian_dir}/README.md.gz
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian_docs EXCLUDE_FROM_ALL)
