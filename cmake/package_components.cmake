# Read by cpack for each package it makes: the .deb takes the documentation in Debian's form, the
# .tar.gz the plain files in one folder; both take the programs and the charts and documents the
# README links (the unnamed component).
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_COMPONENTS_ALL Unspecified debian_docs)
elseif(CPACK_GENERATOR STREQUAL "TGZ")
    set(CPACK_COMPONENTS_ALL Unspecified plain_docs)
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
