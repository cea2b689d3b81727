# The toolkit, compiled once into the static library vyl_juce.  Its modules
# are linked privately so their sources are built here only; users get the
# include paths and settings through the public interface.  Without the GUI
# only juce_core, juce_cryptography (the data subsystem's compression and
# digests) and juce_graphics with its juce_events (the drawing interface,
# which renders into software images and needs no display) are built, so
# headless builds need no window-system packages.
#
# The modules are Debian's JUCE 7.0.5 sources, copied into the build tree at
# configure time and patched there with cmake/juce-patches/NNNN-*.patch in
# order: what Vyl adds to the toolkit where it cannot be done from outside
# (the event contexts of the message loop, its re-entrant passes and its
# notice of X events already read, the deferred repaints of native windows, windows painted from
# their first exposure, modal loops that let windows paint,
# the X modifier flags, windows placed where they ask to be (a fixed size kept), the text
# editor's selection notice and synchronous text, the popup menus' zoom,
# centred placing, highlight callback, measuring and type-to-select, the
# menu bar model's notices of highlighted items, closed menus and waiting
# choices, a table row's hover notices by column and a header column's
# flags setter, windows that ignore keys coming forward inactive on a
# click, the code editor's matching-bracket flash and token hook, a
# component whose children hide nothing behind them while painting, and
# images drawn without blending their clear pixels), and
# mends of faults that absurd drawings reached (a number's
# exponent and a rectangle's whole edges overflowing, glyph tables larger
# than any surface, an overlapping copy in the edge table, an SVG path read
# past its end), a JACK device's channels changed under its lock, and its
# blocks ended before its client is deactivated.  With
# -DVYL_JUCE_PATCHED=OFF the unpatched modules are built instead, and every
# use of the additions is compiled out (VYL_JUCE_PATCHED is 0).
option(VYL_JUCE_PATCHED "Build the toolkit with the patches of cmake/juce-patches" ON)

find_path(VYL_JUCE_CMAKE_DIR JUCEModuleSupport.cmake
          PATH_SUFFIXES lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake/JUCE-7.0.5 lib/cmake/JUCE-7.0.5 REQUIRED)
find_path(VYL_JUCE_SOURCE_DIR juce_core/juce_core.h PATH_SUFFIXES share/juce/modules REQUIRED)
include(${VYL_JUCE_CMAKE_DIR}/JUCEModuleSupport.cmake)
include(${VYL_JUCE_CMAKE_DIR}/JUCEUtils.cmake)

set(VYL_JUCE_MODULES juce_core juce_cryptography juce_events juce_graphics)
if(VYL_WITH_GUI)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(VYL_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)
endif()
# The window module holds the toolkit's drawables, which read SVG images:
# a fuzz build has it too, without a window, so that the SVG reader is
# fuzzed there.
if(VYL_WITH_GUI OR VYL_BUILD_FUZZ)
    list(APPEND VYL_JUCE_MODULES juce_data_structures juce_gui_basics)
endif()
# The code editor of the text windows and code boxes (its tokenisers are
# fuzzed in a fuzz build).
if(VYL_WITH_GUI OR VYL_BUILD_FUZZ)
    list(APPEND VYL_JUCE_MODULES juce_gui_extra)
endif()

# vyl_patch_juce_modules(<out: folder of the modules>): copies every module
# the patches may touch and applies the patches, again whenever the sources,
# a patch or the set of patches changed since the last configure.  A patch
# that does not apply stops the configure with its name.
function(vyl_patch_juce_modules out_dir)
    set(_copied juce_core juce_cryptography juce_events juce_graphics juce_data_structures juce_gui_basics
        juce_audio_devices juce_gui_extra juce_audio_processors)
    set(_dir ${CMAKE_BINARY_DIR}/juce-modules)
    file(GLOB _patches CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/juce-patches/[0-9][0-9][0-9][0-9]-*.patch)
    list(SORT _patches)
    set(_stamp_text "${VYL_JUCE_SOURCE_DIR};${_copied}")
    foreach(_patch IN LISTS _patches)
        file(SHA256 ${_patch} _hash)
        string(APPEND _stamp_text ";${_patch}=${_hash}")
    endforeach()
    string(SHA256 _stamp "${_stamp_text}")
    set(_stamp_file ${_dir}/.vyl-patched)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_patches})
    set(${out_dir} ${_dir} PARENT_SCOPE)
    if(EXISTS ${_stamp_file})
        file(READ ${_stamp_file} _old)
        if(_old STREQUAL _stamp)
            return()
        endif()
    endif()

    find_program(VYL_PATCH_PROGRAM patch REQUIRED)
    file(REMOVE_RECURSE ${_dir})
    foreach(_module IN LISTS _copied)
        file(COPY ${VYL_JUCE_SOURCE_DIR}/${_module} DESTINATION ${_dir})
    endforeach()
    foreach(_patch IN LISTS _patches)
        execute_process(COMMAND ${VYL_PATCH_PROGRAM} -p1 --batch --forward --no-backup-if-mismatch
                                --reject-file=- -i ${_patch}
                        WORKING_DIRECTORY ${_dir} RESULT_VARIABLE _failed OUTPUT_VARIABLE _said ERROR_VARIABLE _said)
        if(_failed)
            file(RELATIVE_PATH _name ${PROJECT_SOURCE_DIR} ${_patch})
            file(REMOVE_RECURSE ${_dir})
            message(FATAL_ERROR "The toolkit patch ${_name} does not apply to ${VYL_JUCE_SOURCE_DIR}:\n${_said}")
        endif()
    endforeach()
    file(WRITE ${_stamp_file} "${_stamp}")
endfunction()

if(VYL_JUCE_PATCHED)
    vyl_patch_juce_modules(_vyl_modules_dir)
else()
    set(_vyl_modules_dir ${VYL_JUCE_SOURCE_DIR})
endif()
foreach(_module IN LISTS VYL_JUCE_MODULES)
    juce_add_module(${_vyl_modules_dir}/${_module} ALIAS_NAMESPACE juce)
endforeach()

add_library(vyl_juce STATIC ${PROJECT_SOURCE_DIR}/cmake/vyl_juce.cpp)
set(_vyl_juce_defs JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 JUCE_STANDALONE_APPLICATION=1
    JUCE_USE_CURL=0 JUCE_WEB_BROWSER=0 JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_DISABLE_JUCE_VERSION_PRINTING=1 VYL_JUCE_PATCHED=$<BOOL:${VYL_JUCE_PATCHED}>)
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
# The toolkit's sources are not ours: they compile without warnings (its
# headers are system headers to everything that includes them), so a
# build prints only what Vyl's own code says.
foreach(_module IN LISTS VYL_JUCE_MODULES)
    get_target_property(_vyl_module_sources juce::${_module} INTERFACE_SOURCES)
    set_property(SOURCE ${_vyl_module_sources} APPEND PROPERTY COMPILE_OPTIONS -w)
endforeach()
# The toolkit's edge table turns a segment's slope into an int before it
# limits it; a nearly level segment's slope does not fit, the conversion
# gives the most negative int on this processor and the table then takes its
# smallest steps, which is the right rasterisation.  That conversion is the
# toolkit's, which we take from the system as it is, so the checker of
# float-to-int conversions is off in the graphics module's code alone.
get_target_property(_vyl_graphics_sources juce::juce_graphics INTERFACE_SOURCES)
foreach(_source IN LISTS _vyl_graphics_sources)
    if(_source MATCHES "juce_graphics\\.cpp$")
        set_property(SOURCE ${_source} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=float-cast-overflow)
    endif()
endforeach()

# The audio modules (MIDI files, sequences and messages; the audio-file
# readers and writers and the sources that play them; the audio device
# types and devices, the one of them patched), in an archive of their own
# for the audio library alone: the other libraries keep their settings, so
# it rebuilds nothing of theirs.  Their include folder holds those modules
# alone, so the patched modules stay the ones every other include finds.
# The codecs are the system's libFLAC and libvorbis, in every build.  The
# device types are ALSA and JACK; the toolkit loads the JACK library itself
# when it first looks for a JACK server, so only its headers are needed here.
set(_vyl_audio_modules ${CMAKE_BINARY_DIR}/juce-audio-modules)
file(MAKE_DIRECTORY ${_vyl_audio_modules})
foreach(_module juce_audio_basics juce_audio_formats)
    file(CREATE_LINK ${VYL_JUCE_SOURCE_DIR}/${_module} ${_vyl_audio_modules}/${_module} SYMBOLIC)
endforeach()
file(CREATE_LINK ${_vyl_modules_dir}/juce_audio_devices ${_vyl_audio_modules}/juce_audio_devices SYMBOLIC)
add_library(vyl_juce_audio STATIC ${VYL_JUCE_SOURCE_DIR}/juce_audio_basics/juce_audio_basics.cpp
            ${VYL_JUCE_SOURCE_DIR}/juce_audio_formats/juce_audio_formats.cpp
            ${_vyl_modules_dir}/juce_audio_devices/juce_audio_devices.cpp)
target_include_directories(vyl_juce_audio SYSTEM PUBLIC ${_vyl_audio_modules})
find_package(PkgConfig REQUIRED)
pkg_check_modules(VYL_AUDIO_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg alsa)
pkg_check_modules(VYL_JACK REQUIRED jack)
target_include_directories(vyl_juce_audio SYSTEM PRIVATE ${VYL_JACK_INCLUDE_DIRS})
target_link_libraries(vyl_juce_audio PUBLIC vyl_juce PRIVATE PkgConfig::VYL_AUDIO_CODECS ${CMAKE_DL_LIBS})
target_compile_definitions(vyl_juce_audio PUBLIC JUCE_MODULE_AVAILABLE_juce_audio_basics=1
                           JUCE_MODULE_AVAILABLE_juce_audio_formats=1 JUCE_MODULE_AVAILABLE_juce_audio_devices=1
                           JUCE_USE_FLAC=1 JUCE_USE_OGGVORBIS=1 JUCE_INCLUDE_FLAC_CODE=0 JUCE_INCLUDE_OGGVORBIS_CODE=0
                           JUCE_ALSA=1 JUCE_JACK=1 JUCE_JACK_CLIENT_NAME="Vyl")
set_source_files_properties(${VYL_JUCE_SOURCE_DIR}/juce_audio_basics/juce_audio_basics.cpp
                            ${VYL_JUCE_SOURCE_DIR}/juce_audio_formats/juce_audio_formats.cpp
                            ${_vyl_modules_dir}/juce_audio_devices/juce_audio_devices.cpp PROPERTIES COMPILE_OPTIONS -w)
# The toolkit's FLAC reader scales samples by shifting them left, negative
# ones too: undefined before C++20, and on this processor the
# multiplication it stands for.  That code is the toolkit's, taken from the
# system as it is, so the shift checker is off in the audio formats alone.
if(VYL_SANITIZE MATCHES "undefined" OR VYL_BUILD_FUZZ)
    set_property(SOURCE ${VYL_JUCE_SOURCE_DIR}/juce_audio_formats/juce_audio_formats.cpp APPEND PROPERTY
                 COMPILE_OPTIONS -fno-sanitize=shift)
endif()
set_target_properties(vyl_juce_audio PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Plug-in hosting (the window toolkit's builds, and a fuzz build, which
# fuzzes the scan cache and state texts): the toolkit's plug-in formats,
# known-plugin list and processor editors, in an archive of their own over
# the audio modules and the window modules.  The formats are the
# two the toolkit hosts on Linux, VST3 (with the interfaces the toolkit
# carries) and LV2, whose bundles are read with the system's lilv (the
# toolkit's own copy of it and its libraries is not compiled).
if(VYL_WITH_GUI OR VYL_BUILD_FUZZ)
    pkg_check_modules(VYL_LILV REQUIRED IMPORTED_TARGET lilv-0)
    set(_vyl_plugin_modules ${CMAKE_BINARY_DIR}/juce-plugin-modules)
    set(_vyl_processors ${_vyl_modules_dir}/juce_audio_processors)
    file(MAKE_DIRECTORY ${_vyl_plugin_modules})
    file(CREATE_LINK ${_vyl_processors} ${_vyl_plugin_modules}/juce_audio_processors SYMBOLIC)
    add_library(vyl_juce_plugins STATIC ${_vyl_processors}/juce_audio_processors.cpp)
    target_include_directories(vyl_juce_plugins SYSTEM PUBLIC ${_vyl_plugin_modules})
    target_include_directories(vyl_juce_plugins SYSTEM PRIVATE ${_vyl_processors}/format_types/VST3_SDK
                               ${_vyl_processors}/format_types/LV2_SDK)
    target_link_libraries(vyl_juce_plugins PUBLIC vyl_juce_audio vyl_juce PRIVATE PkgConfig::VYL_LILV
                          ${CMAKE_DL_LIBS})
    target_compile_definitions(vyl_juce_plugins PUBLIC JUCE_MODULE_AVAILABLE_juce_audio_processors=1
                               JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1 JUCE_PLUGINHOST_VST=0
                               JUCE_PLUGINHOST_AU=0 JUCE_PLUGINHOST_LADSPA=0 JUCE_PLUGINHOST_ARA=0)
    set_source_files_properties(${_vyl_processors}/juce_audio_processors.cpp PROPERTIES COMPILE_OPTIONS -w)
    set_target_properties(vyl_juce_plugins PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()
