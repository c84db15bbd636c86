# Run by CPack between installing into its staging folder and packing. In the Debian package the
# fonts of the run directory become links to the same files of fonts-dejavu-core (a dependency),
# so the system keeps one copy; the tarball keeps its own copies and runs anywhere.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
file(GLOB_RECURSE fonts "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.ttf")
list(FILTER fonts INCLUDE REGEX "/share/quorvane/Assets/Fonts/[^/]+$")
if(NOT fonts)
    message(FATAL_ERROR "no fonts under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(font IN LISTS fonts)
    get_filename_component(name "${font}" NAME)
    set(system "/usr/share/fonts/truetype/dejavu/${name}")
    if(NOT EXISTS "${system}")
        message(FATAL_ERROR "${name} is not in fonts-dejavu-core (${system})")
    endif()
    file(REMOVE "${font}")
    # Relative, as Debian links within /usr: from share/quorvane/Assets/Fonts to share/fonts.
    file(CREATE_LINK "../../../fonts/truetype/dejavu/${name}" "${font}" SYMBOLIC)
endforeach()
