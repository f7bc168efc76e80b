# What a build costs: the compiler cache, the linker, the amount of debug information and the
# precompiled headers. Nothing here changes what the build produces, only how fast it gets there.
#
# Most of the tree's compile time is parsing: a file that includes JUCE's GUI modules, Boost.Signals2
# or GoogleTest spends seconds in their headers before its own first line. Each family of targets
# therefore shares one precompiled header, built once by a small anchor target and reused by every
# target compiled with the same flags (REUSE_FROM): libraries and modules (-fPIC) and test programs
# (-fPIE) apart, with JUCE or without. veltrane_apply_precompiled_headers(), called once every
# target exists, picks the family of each target registered by the helpers of VeltraneTargets.cmake.

option(VELTRANE_PCH "Share precompiled headers between the targets of the tree" ON)
# clang stamps a precompiled header with the times of the headers it read and refuses it when they
# differ, which the compiler cache cannot see (it restores a header with a new time): the fuzz
# build's headers carry no stamp. Shared there too, they cut the fuzz harnesses' build on two
# cores by an eighth (side by side, caches off: 1,725 s against 1,976 s).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# Debug information: "lines" (-g1: function names and line tables, enough for backtraces and the
# sanitizers' reports) or "full" (-g: variables for a debugger). The sanitizer presets keep "full".
set(VELTRANE_DEBUG_INFO "lines" CACHE STRING "Debug information of RelWithDebInfo builds: lines or full")
set_property(CACHE VELTRANE_DEBUG_INFO PROPERTY STRINGS lines full)
# Test programs are compiled with -O0: what they test lives in the libraries, compiled -O2, and
# the code of the tests themselves (GoogleTest's macros, fixtures) is built faster unoptimised.
# Their tests run a few per cent longer; on two cores the build saves more than that. A program
# whose tests do arithmetic of their own (the engine's references) is compiled optimized instead
# (veltrane_add_tests OPTIMIZED).
set(VELTRANE_TEST_OPTIMIZATION "-O0" CACHE STRING "Optimization of the test programs' own sources")

if(VELTRANE_DEBUG_INFO STREQUAL "lines")
    foreach(flags CMAKE_CXX_FLAGS_RELWITHDEBINFO CMAKE_C_FLAGS_RELWITHDEBINFO)
        string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" ${flags} "${${flags}}")
    endforeach()
endif()

# The compiler cache. ccache 4.7 takes no settings on its command line, so they travel in the
# environment of each call, whichever script or manual build runs the compiler: paths are keyed
# relative to the checkout and the build folder is left out of the key (CCACHE_BASEDIR,
# CCACHE_NOHASHDIR), so a fresh clone in another folder, as CI makes, reuses what an earlier
# build compiled. A precompiled header is cached like any object (ccache restores the same bytes),
# and a file compiled with one is cached once ccache may ignore the macros and time stamps it
# cannot see through the header (the sloppiness below).
find_program(CCACHE_PROGRAM ccache)
find_program(VELTRANE_ENV_PROGRAM env)
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(launcher "${CCACHE_PROGRAM}")
    if(VELTRANE_ENV_PROGRAM)
        set(settings "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" "CCACHE_NOHASHDIR=true")
        if(VELTRANE_PCH)
            list(APPEND settings
                "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime")
        endif()
        set(launcher "${VELTRANE_ENV_PROGRAM}" ${settings} "${CCACHE_PROGRAM}")
        unset(settings)
    endif()
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
    unset(launcher)
elseif(NOT CCACHE_PROGRAM)
    message(STATUS "ccache not found: every file is compiled, nothing is cached")
endif()

# GCC collects the garbage of its own memory while it compiles, from a heap of a few hundred
# megabytes on: in a file that includes JUCE or GoogleTest that is about 7 % of its time, for memory
# that the compile ends soon after anyway. Collecting only past a gigabyte, and then only when the
# heap has doubled, keeps a compiler under about 2.5 GB (a test batch of the plug-in: 2.2 GB
# against 1.8 GB) and saves most of that time.
option(VELTRANE_GCC_LATE_COLLECTION "Let GCC collect its memory only past a gigabyte" ON)
if(VELTRANE_GCC_LATE_COLLECTION)
    add_compile_options("$<$<COMPILE_LANG_AND_ID:CXX,GNU>:--param=ggc-min-expand=100>"
                        "$<$<COMPILE_LANG_AND_ID:CXX,GNU>:--param=ggc-min-heapsize=1048576>")
endif()

# The linker: mold or lld where installed (both link the tree several times faster than GNU ld).
include(CheckLinkerFlag)
set(VELTRANE_LINKER "" CACHE STRING "Linker for -fuse-ld (empty: mold, else lld, else the default)")
if(NOT VELTRANE_LINKER)
    foreach(candidate mold lld)
        string(TOUPPER "${candidate}" upper)
        check_linker_flag(CXX "-fuse-ld=${candidate}" VELTRANE_HAS_LINKER_${upper})
        if(VELTRANE_HAS_LINKER_${upper})
            set(VELTRANE_LINKER "${candidate}")
            break()
        endif()
    endforeach()
endif()
if(VELTRANE_LINKER)
    add_link_options("-fuse-ld=${VELTRANE_LINKER}")
    message(STATUS "Linking with ${VELTRANE_LINKER}")
    # The test programs each carry the debug information of the libraries they link: compressed,
    # a build tree takes about half the disk (debuggers and the sanitizers read it as it is).
    check_linker_flag(CXX "-fuse-ld=${VELTRANE_LINKER};-Wl,--compress-debug-sections=zlib"
        VELTRANE_HAS_COMPRESSED_DEBUG)
    if(VELTRANE_HAS_COMPRESSED_DEBUG)
        add_link_options("-Wl,--compress-debug-sections=zlib")
    endif()
else()
    message(STATUS "Neither mold nor lld found: linking with the compiler's default linker")
endif()

if(NOT VELTRANE_PCH)
    message(STATUS "Precompiled headers off")
endif()

# The headers each family precompiles: the standard library's common ones for every family, then
# what the family's targets include most.
set(VELTRANE_PCH_STANDARD_HEADERS
    <algorithm> <array> <atomic> <cmath> <cstdint> <cstring> <functional> <map> <memory> <mutex>
    <optional> <set> <sstream> <string> <string_view> <unordered_map> <utility> <variant> <vector>)
set(VELTRANE_PCH_JUCE_HEADERS
    <juce_gui_basics/juce_gui_basics.h> <juce_opengl/juce_opengl.h> <boost/any.hpp>
    <boost/signals2/signal.hpp>)
# BuildPath.h declares what the test programs' path macros call (see the end of this file).
# By its name on the include path: a path of the checkout in the generated header would differ
# between clones and defeat the compiler cache.
set(VELTRANE_PCH_TEST_HEADERS <gmock/gmock.h> <gtest/gtest.h> <BuildPath.h>)


# veltrane_register_pch(target KIND)
# KIND: LIBRARY (static libraries and modules) or TEST (GoogleTest programs). Called by the
# helpers of VeltraneTargets.cmake; the family is chosen at the end of the configuration.
function(veltrane_register_pch target kind)
    if(VELTRANE_PCH)
        set_property(GLOBAL APPEND PROPERTY VELTRANE_PCH_TARGETS "${target}:${kind}")
    endif()
endfunction()

# The targets target reaches through its links, as far as they are targets: what it links, then
# the usage (public) links of those, aliases resolved, each once, in the order met.
function(veltrane_link_closure target out_var)
    get_target_property(pending ${target} LINK_LIBRARIES)
    if(NOT pending)
        set(pending "")
    endif()
    set(seen "")
    while(pending)
        list(POP_FRONT pending item)
        if(item MATCHES "^\\$<LINK_ONLY:" OR NOT TARGET "${item}")
            continue()
        endif()
        get_target_property(aliased "${item}" ALIASED_TARGET)
        if(aliased)
            set(item "${aliased}")
        endif()
        if(item IN_LIST seen)
            continue()
        endif()
        list(APPEND seen "${item}")
        get_target_property(usage "${item}" INTERFACE_LINK_LIBRARIES)
        if(usage)
            list(APPEND pending ${usage})
        endif()
    endwhile()
    set(${out_var} "${seen}" PARENT_SCOPE)
endfunction()

# True in out_var when target compiles against the JUCE archive named juce_target: linked
# directly, or reached through the public (usage) links of what it links.
function(veltrane_compiles_with target juce_target out_var)
    veltrane_link_closure(${target} reached)
    if(juce_target IN_LIST reached)
        set(${out_var} TRUE PARENT_SCOPE)
    else()
        set(${out_var} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Unity batches: several sources of a target in one translation unit.
include(${CMAKE_CURRENT_LIST_DIR}/VeltraneUnity.cmake)

# One anchor per family: a target of one empty source whose only work is its precompiled header.
function(veltrane_add_pch_anchor name kind with_juce)
    set(source "${CMAKE_BINARY_DIR}/pch/${name}.cpp")
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/pch")
    file(CONFIGURE OUTPUT "${source}" CONTENT "// Anchor of a shared precompiled header.\n")
    set(headers ${VELTRANE_PCH_STANDARD_HEADERS})
    if(kind STREQUAL "TEST")
        # A program, compiled -fPIE like the test programs; it links GoogleTest's main and does
        # nothing else.
        add_executable(${name} EXCLUDE_FROM_ALL "${source}")
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
        target_compile_options(${name} PRIVATE ${VELTRANE_TEST_OPTIMIZATION})
        target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
        list(APPEND headers ${VELTRANE_PCH_TEST_HEADERS})
    else()
        add_library(${name} STATIC "${source}")
    endif()
    if(with_juce)
        target_link_libraries(${name} PRIVATE veltrane::juce)
        list(APPEND headers ${VELTRANE_PCH_JUCE_HEADERS})
    endif()
    target_compile_options(${name} PRIVATE ${VELTRANE_WARNINGS})
    target_precompile_headers(${name} PRIVATE ${headers})
    if(CMAKE_CXX_COMPILER_LAUNCHER)
        set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER
            "${PROJECT_SOURCE_DIR}/cmake/pch-launcher.sh;${CMAKE_CXX_COMPILER_LAUNCHER}")
    endif()
endfunction()

function(veltrane_apply_precompiled_headers)
    if(NOT VELTRANE_PCH)
        return()
    endif()
    get_property(entries GLOBAL PROPERTY VELTRANE_PCH_TARGETS)
    set(made "")
    foreach(entry IN LISTS entries)
        string(REPLACE ":" ";" parts "${entry}")
        list(GET parts 0 target)
        list(GET parts 1 kind)
        # JUCE's VST3 hosting copy is configured apart: its users compile with other JUCE
        # macros, so they take the family without JUCE.
        veltrane_compiles_with(${target} veltrane_juce with_juce)
        if(kind STREQUAL "TEST")
            set(anchor veltrane_pch_test)
        else()
            set(anchor veltrane_pch_library)
        endif()
        if(with_juce)
            string(APPEND anchor "_juce")
        endif()
        if(NOT anchor IN_LIST made)
            if(with_juce)
                veltrane_add_pch_anchor(${anchor} ${kind} TRUE)
            else()
                veltrane_add_pch_anchor(${anchor} ${kind} FALSE)
            endif()
            list(APPEND made ${anchor})
        endif()
        target_precompile_headers(${target} REUSE_FROM ${anchor})
    endforeach()
endfunction()

# The absolute paths test programs are given as macros (source and build trees, test data, tools,
# modules) would make the compile commands of a fresh clone differ from the cached ones, so no file
# of a test program would ever be reused from the compiler cache. They move into one generated
# source per program: each such macro becomes a call that reads it (declared by
# tests/support/BuildPath.h, included first), and the commands hold no path of this checkout.
function(veltrane_move_paths_out_of_definitions target)
    get_target_property(definitions ${target} COMPILE_DEFINITIONS)
    if(NOT definitions)
        return()
    endif()
    set(kept "")
    set(cases "")
    set(moved FALSE)
    foreach(definition IN LISTS definitions)
        if(definition MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=\"((/|\\$<).*)\"$")
            set(name "${CMAKE_MATCH_1}")
            string(APPEND cases
                "    if (std::strcmp(name, \"${name}\") == 0)\n"
                "    {\n"
                "        return \"${CMAKE_MATCH_2}\";\n"
                "    }\n")
            list(APPEND kept "${name}=VeltraneBuildPath(\"${name}\")")
            set(moved TRUE)
        else()
            list(APPEND kept "${definition}")
        endif()
    endforeach()
    if(NOT moved)
        return()
    endif()
    set(source "${CMAKE_BINARY_DIR}/buildpaths/${target}.cpp")
    file(GENERATE OUTPUT "${source}" CONTENT
"// The paths of this build that ${target} uses; generated by CMake.
#include \"BuildPath.h\"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* VeltraneBuildPath(const char* name)
{
${cases}    std::fprintf(stderr, \"no build path named %s\\n\", name);
    std::abort();
}
")
    set_target_properties(${target} PROPERTIES COMPILE_DEFINITIONS "${kept}")
    target_sources(${target} PRIVATE "${source}")
    set_source_files_properties("${source}" TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
    # With precompiled headers the declaration comes with them: a file included before the
    # precompiled header would keep the compiler from using it.
    get_target_property(without_pch ${target} DISABLE_PRECOMPILE_HEADERS)
    if(NOT VELTRANE_PCH OR without_pch)
        target_compile_options(${target} PRIVATE
            "SHELL:-include ${PROJECT_SOURCE_DIR}/tests/support/BuildPath.h")
    endif()
endfunction()

function(veltrane_finish_test_paths)
    get_property(entries GLOBAL PROPERTY VELTRANE_TEST_TARGETS)
    foreach(target IN LISTS entries)
        veltrane_move_paths_out_of_definitions(${target})
    endforeach()
endfunction()
