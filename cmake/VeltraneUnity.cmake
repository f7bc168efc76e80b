# Unity batches: the sources of a library, module, tool or test program compiled a few at a time in
# one translation unit, by CMake's own unity builds (UNITY_BUILD_MODE BATCH, in the order the target
# lists its sources). A file that includes JUCE pays a second or two for it even with the
# precompiled header, and the tree's own headers and the templates they instantiate again on top; a
# batch pays them once for all its files. Nothing changes in what a source means or in what the
# targets link; only the number of compilations.
#
# Any two sources of a target may share a batch, so each source keeps what it defines for itself
# under names of its own: a helper, constant or test case at namespace scope that only one file
# uses is named for that file (or the thing it tests), never a bare `kCategory` or `Case` that the
# next file of the batch might define too, or spell meaning a header's (an inner namespace's name
# hides an outer one's without a word from the compiler); a macro a source defines is undefined at
# its end; a using-directive at file scope opens only the tree's own namespaces, whose names are
# unique. Where two sources clash the batch fails to compile, naming both.
#
# - veltrane_add_library, veltrane_add_module, veltrane_add_tool and veltrane_add_tests register
#   their targets; veltrane_apply_unity_builds(), called once every target exists, batches them.
# - A source stays alone when it has compile options, definitions or include folders of its own
#   (CMake's rule), is generated, or has SKIP_UNITY_BUILD_INCLUSION set: the files that include
#   Xlib (whose macros break other sources' headers) and those split out so that their explicit
#   instantiations compile apart set it where they are listed.
# - compile_commands.json lists every batched source beside its batch, with the batch's command
#   (cmake/unity-sources.py commands, run by the build whenever CMake writes the file again), so
#   that clangd, clang-tidy and the checks find each file's own entry.
# - The target unity-sources-check compiles every batched source on its own (-fsyntax-only), so
#   that a source that compiles only thanks to its batch is found; CI runs it after the build.
# - -DVELTRANE_UNITY=OFF compiles every source alone.

option(VELTRANE_UNITY "Compile the sources of each target in batches (unity builds)" ON)
# Up to 32 sources a batch. Optimized, a library's batch still spends most of its time on what its
# sources share (the inline functions and templates of JUCE, Boost.Signals2 and the tree's headers
# are compiled once a batch): the first 32 sources of the plug-in's library compile in 16.6 s as
# one batch against 10.5 s and 9.2 s as two, peaking at 1.7 GB. Sixteen sources cost 13 % less
# than eight, and a test program's 32 12 % less than sixteen; a 32-source test batch peaks near
# 3 GB. An existing build folder keeps the sizes it was configured with (-D...BATCH_SIZE=32).
set(VELTRANE_UNITY_BATCH_SIZE 32 CACHE STRING "Sources per unity batch at most")
# Test programs: most of a test source's cost is the headers it shares with the others (JUCE's
# declarations, GoogleTest's, the tree's), and its own code is thin.
set(VELTRANE_UNITY_TEST_BATCH_SIZE 32 CACHE STRING "Sources per unity batch of a test program at most")

find_program(VELTRANE_PYTHON_PROGRAM NAMES python3)
set(VELTRANE_UNITY_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/unity-sources.py")

function(veltrane_register_unity target)
    if(VELTRANE_UNITY)
        set_property(GLOBAL APPEND PROPERTY VELTRANE_UNITY_TARGETS "${target}")
    endif()
endfunction()

# Keeps out of target's batches the sources CMake would take but that must compile alone: those
# generated into the build folder (their text is not known when the build starts).
function(veltrane_unity_keep_generated_alone target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
            continue()
        endif()
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
        string(FIND "${path}" "${CMAKE_BINARY_DIR}/" in_build)
        get_source_file_property(generated "${path}" TARGET_DIRECTORY ${target} GENERATED)
        if(in_build EQUAL 0 OR generated)
            set_source_files_properties("${path}" TARGET_DIRECTORY ${target}
                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

function(veltrane_apply_unity_builds)
    if(NOT VELTRANE_UNITY)
        return()
    endif()
    get_property(targets GLOBAL PROPERTY VELTRANE_UNITY_TARGETS)
    get_property(test_targets GLOBAL PROPERTY VELTRANE_TEST_TARGETS)
    foreach(target IN LISTS targets)
        veltrane_unity_keep_generated_alone(${target})
        set(size ${VELTRANE_UNITY_BATCH_SIZE})
        if(target IN_LIST test_targets)
            set(size ${VELTRANE_UNITY_TEST_BATCH_SIZE})
        endif()
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${size})
        # GCC takes the sources a batch includes for headers, and warns of every class there that
        # derives from one of an anonymous namespace, as a header's may not; a source's may.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            set_target_properties(${target} PROPERTIES UNITY_BUILD_CODE_BEFORE_INCLUDE
                "#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"")
        endif()
    endforeach()

    if(NOT VELTRANE_PYTHON_PROGRAM)
        message(STATUS "python3 not found: compile_commands.json lists the batches only")
        return()
    endif()
    # Each batched source's own entry in compile_commands.json, written again after each time CMake
    # writes the file (the stamp is newer than the file it read).
    set(commands "${CMAKE_BINARY_DIR}/compile_commands.json")
    set(stamp "${CMAKE_BINARY_DIR}/unity/sources.stamp")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND "${VELTRANE_PYTHON_PROGRAM}" "${VELTRANE_UNITY_SCRIPT}" commands
                "${CMAKE_BINARY_DIR}" "${stamp}"
        DEPENDS "${VELTRANE_UNITY_SCRIPT}" "${commands}"
        COMMENT "Listing the batched sources in compile_commands.json"
        VERBATIM)
    add_custom_target(veltrane_unity_sources ALL DEPENDS "${stamp}")

    # Every batched source compiled on its own (after the build: it uses the build's precompiled
    # headers and generated files).
    add_custom_target(unity-sources-check
        COMMAND "${VELTRANE_PYTHON_PROGRAM}" "${VELTRANE_UNITY_SCRIPT}" check "${CMAKE_BINARY_DIR}"
        COMMENT "Compiling every source of the unity batches on its own"
        USES_TERMINAL
        VERBATIM)
    add_dependencies(unity-sources-check ${targets} veltrane_unity_sources)
endfunction()
