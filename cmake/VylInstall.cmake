# The plug-in SDK that `cmake --install` writes: every public header in one
# folder (include/vyl/), a CMake package (lib/cmake/Vyl/: the target
# Vyl::plugin and vyl_add_external(), which makes an external bundle) and a
# pkg-config file (lib/pkgconfig/vyl.pc).  An external links nothing of
# Vyl: the application resolves its calls when it loads it.
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

get_property(_vyl_public_dirs GLOBAL PROPERTY VYL_PUBLIC_INCLUDE_DIRS)
foreach(_dir IN LISTS _vyl_public_dirs)
    install(DIRECTORY ${_dir}/vyl DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
endforeach()

set(_vyl_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Vyl)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/sdk/VylConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/sdk/VylConfig.cmake INSTALL_DESTINATION ${_vyl_cmake_dir}
                              PATH_VARS CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/sdk/VylConfigVersion.cmake VERSION ${PROJECT_VERSION}
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/sdk/VylConfig.cmake ${PROJECT_BINARY_DIR}/sdk/VylConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/sdk/Info.plist.in ${PROJECT_SOURCE_DIR}/cmake/sdk/VylExternal.cmake
        DESTINATION ${_vyl_cmake_dir})

configure_file(${PROJECT_SOURCE_DIR}/cmake/sdk/vyl.pc.in ${PROJECT_BINARY_DIR}/sdk/vyl.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/sdk/vyl.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
