# Installs the charts the README shows (its images under docs/) beside it, so that its links
# find them in the installed documentation. The list is the README's own, read again whenever
# the README changes.
file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
string(REGEX MATCHALL "!\\[[^]\n]*\\]\\(docs/[^)\n]+\\)" images "${readme}")
foreach(image IN LISTS images)
    string(REGEX REPLACE "^.*\\((docs/[^)]+)\\)$" "\\1" chart "${image}")
    get_filename_component(folder ${chart} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/${chart} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${folder})
endforeach()
