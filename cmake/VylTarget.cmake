# Common settings of every Vyl target: language level, warnings, sanitizers,
# and the helper that makes one static library per subsystem folder.

add_library(vyl_options INTERFACE)
target_compile_features(vyl_options INTERFACE cxx_std_17)
target_compile_options(vyl_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
# Only what carries VYL_EXPORT (the plug-in interface) is visible outside
# the application; everything else, the toolkit included, stays hidden.
target_compile_options(vyl_options INTERFACE -fvisibility=hidden $<$<COMPILE_LANGUAGE:CXX>:-fvisibility-inlines-hidden>)

# Warnings as errors for Vyl's own code (CI builds with VYL_WERROR=ON); the
# toolkit's sources are built without it.  Every target of ours links
# vyl_strict privately.
option(VYL_WERROR "Treat warnings in Vyl's own code as errors" OFF)
add_library(vyl_strict INTERFACE)
if(VYL_WERROR)
    target_compile_options(vyl_strict INTERFACE -Werror)
endif()
if(VYL_PLAIN_HEAPS)
    target_compile_definitions(vyl_options INTERFACE VYL_PLAIN_HEAPS=1)
endif()
if(VYL_SANITIZE)
    list(JOIN VYL_SANITIZE "," _vyl_sanitizers)
    target_compile_options(vyl_options INTERFACE -fsanitize=${_vyl_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(vyl_options INTERFACE -fsanitize=${_vyl_sanitizers})
endif()

# Relative relocations packed (DT_RELR) where the linker and C library know
# them: the sanitizers keep a pointer-filled record for every check, and
# unpacked, their relocations made a quarter of each test program's size.
include(CheckLinkerFlag)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" VYL_HAVE_PACKED_RELOCS)
if(VYL_HAVE_PACKED_RELOCS)
    target_link_options(vyl_options INTERFACE "-Wl,-z,pack-relative-relocs")
endif()

find_package(Threads REQUIRED)

# Every folder's public include/ folder, what a plug-in is built against:
# the interface target vyl_interface (for those that include the umbrella
# header vyl/vyl.h) and the global property VYL_PUBLIC_INCLUDE_DIRS (for
# plug-ins, which link nothing of Vyl).
add_library(vyl_interface INTERFACE)

# The sanitizer builds compile a library's files in batches of eight, each
# batch one file that includes them, where the library allows it: none of
# its files keeps a name to itself (in an anonymous namespace, or static)
# that another of its files keeps too.  What the files of a batch share is
# compiled once, which makes such a library two to three times cheaper to
# compile there.  The plain build compiles every file alone, so that each
# still shows that it includes what it uses.
option(VYL_UNITY_LIBRARIES "Compile the libraries that allow it in batches" OFF)

# vyl_unity_library(<target>): the library's files compile in batches where
# the build asks for it.
function(vyl_unity_library target)
    if(VYL_UNITY_LIBRARIES)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
endfunction()

# vyl_add_subsystem(<folder> [UNITY] [DEPENDS targets...])
# Builds every .cpp of the folder and its subfolders into the static library
# vyl_<folder>.  The folder's include/vyl/ holds its public headers, the
# plug-in interface and nothing else; its internal/vyl/internal/ holds what
# the libraries of Vyl share beyond that interface (included as
# "vyl/internal/<name>.h", never by plug-ins).  An internal header of a
# family split in two includes the family's public header.  DEPENDS
# names exactly the libraries the folder's includes and symbols use: those
# of lower layers and the neighbours of its own layer it declares
# (tools/check_layers.sh checks this against the built libraries); UNITY,
# that its files may compile in batches (above).  A lower
# layer reaches a higher one only through the hooks the higher one fills;
# the toolkit, where a library uses it, is a private link of its own.
function(vyl_add_subsystem folder)
    cmake_parse_arguments(ARG "UNITY" "" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(vyl_${folder} STATIC ${_sources})
    target_include_directories(vyl_${folder} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    set_property(GLOBAL APPEND PROPERTY VYL_PUBLIC_INCLUDE_DIRS ${CMAKE_CURRENT_SOURCE_DIR}/include)
    set_property(TARGET vyl_interface APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_CURRENT_SOURCE_DIR}/include)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/internal)
        target_include_directories(vyl_${folder} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/internal)
    endif()
    target_link_libraries(vyl_${folder} PUBLIC vyl_options Threads::Threads ${ARG_DEPENDS} PRIVATE vyl_strict)
    set_target_properties(vyl_${folder} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    if(ARG_UNITY)
        vyl_unity_library(vyl_${folder})
    endif()
endfunction()
