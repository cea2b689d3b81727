# The toolkit, compiled once into the static library vyl_juce.  Its modules
# are linked privately so their sources are built here only; users get the
# include paths and settings through the public interface.  Without the GUI
# only juce_core, juce_cryptography (the data subsystem's compression and
# digests) and juce_graphics with its juce_events (the drawing interface,
# which renders into software images and needs no display) are built, so
# headless builds need no window-system packages.
find_package(JUCE CONFIG REQUIRED)

set(VYL_JUCE_MODULES juce_core juce_cryptography juce_events juce_graphics)
if(VYL_WITH_GUI)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(VYL_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)
    list(APPEND VYL_JUCE_MODULES juce_data_structures juce_gui_basics)
endif()

add_library(vyl_juce STATIC ${PROJECT_SOURCE_DIR}/cmake/vyl_juce.cpp)
set(_vyl_juce_defs JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 JUCE_STANDALONE_APPLICATION=1
    JUCE_USE_CURL=0 JUCE_WEB_BROWSER=0 JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_DISABLE_JUCE_VERSION_PRINTING=1)
foreach(_module IN LISTS VYL_JUCE_MODULES)
    target_link_libraries(vyl_juce PRIVATE juce::${_module})
    target_include_directories(vyl_juce SYSTEM PUBLIC $<TARGET_PROPERTY:juce::${_module},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(vyl_juce PUBLIC JUCE_MODULE_AVAILABLE_${_module}=1)
endforeach()
# On Linux the toolkit tells a debug build by _DEBUG and refuses to link
# files that disagree with its own build, so its users get the same switch.
target_compile_definitions(vyl_juce PUBLIC ${_vyl_juce_defs}
    $<$<CONFIG:Debug>:DEBUG=1> $<$<CONFIG:Debug>:_DEBUG=1> $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
target_link_libraries(vyl_juce PUBLIC vyl_options juce::juce_recommended_config_flags)
# The graphics module reads PNG and JPEG images with the system's libraries.
target_link_libraries(vyl_juce PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
if(VYL_WITH_GUI)
    target_link_libraries(vyl_juce PUBLIC PkgConfig::VYL_CODECS)
endif()
set_target_properties(vyl_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
# The toolkit's edge table turns a segment's slope into an int before it
# limits it; a nearly level segment's slope does not fit, the conversion
# gives the most negative int on this processor and the table then takes its
# smallest steps, which is the right rasterisation.  That conversion is the
# toolkit's, which we take from the system as it is, so the checker of
# float-to-int conversions is off in the graphics module's code alone.
get_target_property(_vyl_graphics_sources juce::juce_graphics INTERFACE_SOURCES)
foreach(_source IN LISTS _vyl_graphics_sources)
    if(_source MATCHES "juce_graphics\\.cpp$")
        set_source_files_properties(${_source} PROPERTIES COMPILE_OPTIONS -fno-sanitize=float-cast-overflow)
    endif()
endforeach()
