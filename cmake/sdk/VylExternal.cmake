# vyl_add_external(<name> [BUNDLE_DIR <folder>] <sources>...): the external
# bundle <name>.vyo (Contents/Linux/<name>.so with Contents/Info.plist) in
# BUNDLE_DIR, the current binary folder by default.  The plug-in SDK's
# package (VylConfig.cmake) and Vyl's own build, whose MIDI drivers are
# externals beside the application, share it.
set(_VYL_INFO_PLIST_IN "${CMAKE_CURRENT_LIST_DIR}/Info.plist.in")

function(vyl_add_external name)
    cmake_parse_arguments(ARG "" "BUNDLE_DIR" "" ${ARGN})
    if(NOT ARG_BUNDLE_DIR)
        set(ARG_BUNDLE_DIR ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    add_library(${name} MODULE ${ARG_UNPARSED_ARGUMENTS})
    if(TARGET Vyl::plugin)
        target_link_libraries(${name} PRIVATE Vyl::plugin)
    endif()
    set(_bundle ${ARG_BUNDLE_DIR}/${name}.vyo)
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so" C_VISIBILITY_PRESET hidden
                          CXX_VISIBILITY_PRESET hidden LIBRARY_OUTPUT_DIRECTORY ${_bundle}/Contents/Linux)
    set(VYL_EXTERNAL_NAME ${name})
    configure_file(${_VYL_INFO_PLIST_IN} ${_bundle}/Contents/Info.plist @ONLY)
endfunction()
