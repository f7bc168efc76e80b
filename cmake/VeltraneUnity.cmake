# Unity batches: the sources of a library, module, tool or test program compiled a few at a time in
# one translation unit, by CMake's own unity builds (UNITY_BUILD_MODE GROUP). A file that includes
# JUCE pays a second or two for it even with the precompiled header, and the tree's own headers and
# the templates they instantiate again on top; a batch pays them once for all its files. A batch
# only holds sources that cannot meet: no name defined at namespace scope twice, no name of one
# that a lookup in another could find, no using-directive or macro (its own, a header's, a system
# header's) of one reaching another. cmake/unity-batches.py reads them and sets each source's
# UNITY_GROUP; it keeps what it read of each file with its modification time, so a configuration
# reads again only what changed. Nothing changes in what a source means or in what the targets
# link; only the number of compilations.
#
# - veltrane_add_library, veltrane_add_module, veltrane_add_tool and veltrane_add_tests register
#   their targets; veltrane_apply_unity_builds(), called once every target exists, groups them.
# - A source stays alone when it has compile options, definitions or include folders of its own,
#   is generated, is compiled into several targets, has SKIP_UNITY_BUILD_INCLUSION set, or holds
#   nothing but explicit instantiations or macro expansions (a file split out so that its
#   instantiations compile apart).
# - Before any batch compiles, and again whenever a file the grouping read (a source or any header
#   of the tree it includes) changed, the build checks the batches against the files as they are:
#   if two sources of a batch now meet, it stops and asks for another run, which configures (and
#   groups) again first.
# - The target unity-sources-check compiles every batched source on its own (-fsyntax-only), so
#   that a source that compiles only thanks to its batch is found; CI runs it after the build.
# - -DVELTRANE_UNITY=OFF compiles every source alone (compile_commands.json then lists each).

option(VELTRANE_UNITY "Compile the sources of each target in batches (unity builds)" ON)
set(VELTRANE_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch at most")
# Test programs take larger batches: most of a test source's cost is the headers it shares with
# the others (JUCE's declarations, GoogleTest's, the tree's), and its own code is thin.
set(VELTRANE_UNITY_TEST_BATCH_SIZE 16 CACHE STRING "Sources per unity batch of a test program at most")

find_program(VELTRANE_PYTHON_PROGRAM NAMES python3)
if(VELTRANE_UNITY AND NOT VELTRANE_PYTHON_PROGRAM)
    message(STATUS "python3 not found: every source is compiled alone")
    set(VELTRANE_UNITY OFF)
endif()

set(VELTRANE_UNITY_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/unity-batches.py")
# Touched by a build whose batches can no longer hold their sources: the next build configures
# again before it compiles.
set(VELTRANE_UNITY_REGROUP_STAMP "${CMAKE_BINARY_DIR}/unity/regroup.stamp")

# The include folders target's sources see, as far as they are plain paths: its own, then those
# of the usage requirements of what it links.
function(veltrane_unity_include_folders target out_var)
    set(folders "")
    get_target_property(own ${target} INCLUDE_DIRECTORIES)
    if(own)
        list(APPEND folders ${own})
    endif()
    veltrane_link_closure(${target} reached)
    foreach(item IN LISTS reached)
        foreach(property INTERFACE_INCLUDE_DIRECTORIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES)
            get_target_property(found "${item}" ${property})
            if(found)
                list(APPEND folders ${found})
            endif()
        endforeach()
    endforeach()
    set(plain "")
    foreach(folder IN LISTS folders)
        if(folder MATCHES "^\\$<BUILD_INTERFACE:([^>]*)>$")
            set(folder "${CMAKE_MATCH_1}")
        endif()
        if(NOT folder MATCHES "\\$<" AND IS_ABSOLUTE "${folder}" AND NOT folder IN_LIST plain)
            list(APPEND plain "${folder}")
        endif()
    endforeach()
    set(${out_var} "${plain}" PARENT_SCOPE)
endfunction()

function(veltrane_register_unity target)
    if(VELTRANE_UNITY)
        set_property(GLOBAL APPEND PROPERTY VELTRANE_UNITY_TARGETS "${target}")
    endif()
endfunction()

# The sources of target that may share a batch, as absolute paths, in out_var.
function(veltrane_unity_candidates target uses out_var)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(found "")
    foreach(source IN LISTS sources)
        if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
            continue()
        endif()
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
        string(FIND "${path}" "${CMAKE_BINARY_DIR}/" in_build)
        if(in_build EQUAL 0 OR NOT EXISTS "${path}")
            continue()
        endif()
        list(FIND uses "${path}" first)
        list(FIND uses "${path}|again" again)
        if(NOT again EQUAL -1)
            continue()
        endif()
        set(alone FALSE)
        foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                         SKIP_UNITY_BUILD_INCLUSION SKIP_PRECOMPILE_HEADERS HEADER_FILE_ONLY
                         GENERATED)
            get_source_file_property(value "${path}" TARGET_DIRECTORY ${target} ${property})
            if(value)
                set(alone TRUE)
                break()
            endif()
        endforeach()
        if(NOT alone)
            list(APPEND found "${path}")
        endif()
    endforeach()
    set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

function(veltrane_apply_unity_builds)
    if(NOT VELTRANE_UNITY)
        return()
    endif()
    get_property(targets GLOBAL PROPERTY VELTRANE_UNITY_TARGETS)
    # A source compiled into two targets stays alone in both: a batch is one target's, and a
    # source's UNITY_GROUP is one for every target of its folder.
    set(uses "")
    foreach(target IN LISTS targets)
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            if(source MATCHES "\\$<")
                continue()
            endif()
            get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
            if(path IN_LIST uses)
                list(APPEND uses "${path}|again")
            else()
                list(APPEND uses "${path}")
            endif()
        endforeach()
    endforeach()

    # What the scan needs beside the sources: the compiler and how it reads system headers (the
    # definitions JUCE's headers are read with, the implicit include folders), the folders of the
    # tree, and the precompiled headers, whose macros every source has already.
    set(definitions "")
    foreach(definition IN LISTS VELTRANE_JUCE_DEFINITIONS)
        if(NOT definition MATCHES "\\$<")
            list(APPEND definitions "${definition}")
        endif()
    endforeach()
    string(JOIN ";" definitions ${definitions})
    string(JOIN ";" implicit ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
    set(pch "")
    foreach(header IN LISTS VELTRANE_PCH_STANDARD_HEADERS VELTRANE_PCH_JUCE_HEADERS
                            VELTRANE_PCH_TEST_HEADERS)
        if(header MATCHES "^<(.*)>$" AND NOT header STREQUAL "<BuildPath.h>")
            list(APPEND pch "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    string(JOIN ";" pch ${pch})
    set(manifest "setting\tcompiler\t${CMAKE_CXX_COMPILER}\n")
    string(APPEND manifest "setting\tdefinitions\t${definitions}\n"
        "setting\tinclude_folders\t${implicit}\n"
        "setting\troots\t${PROJECT_SOURCE_DIR};${CMAKE_BINARY_DIR}\n"
        "setting\tpch\t${pch}\n")
    set(unity_targets "")
    get_property(test_targets GLOBAL PROPERTY VELTRANE_TEST_TARGETS)
    foreach(target IN LISTS targets)
        veltrane_unity_candidates(${target} "${uses}" candidates)
        list(LENGTH candidates count)
        if(count LESS 2)
            continue()
        endif()
        list(APPEND unity_targets ${target})
        string(JOIN ";" joined ${candidates})
        veltrane_unity_include_folders(${target} folders)
        string(JOIN ";" folders ${folders})
        set(size ${VELTRANE_UNITY_BATCH_SIZE})
        if(target IN_LIST test_targets)
            set(size ${VELTRANE_UNITY_TEST_BATCH_SIZE})
        endif()
        string(APPEND manifest "target\t${target}\t${size}\t${joined}\t${folders}\n")
    endforeach()
    set(folder "${CMAKE_BINARY_DIR}/unity")
    file(MAKE_DIRECTORY "${folder}")
    file(WRITE "${folder}/manifest.txt" "${manifest}")
    set(result_file "${folder}/batches.txt")
    execute_process(
        COMMAND "${VELTRANE_PYTHON_PROGRAM}" "${VELTRANE_UNITY_SCRIPT}" group
                "${folder}/manifest.txt" "${result_file}"
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cmake/unity-batches.py failed")
    endif()
    if(NOT EXISTS "${VELTRANE_UNITY_REGROUP_STAMP}")
        file(TOUCH "${VELTRANE_UNITY_REGROUP_STAMP}")
    endif()
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${VELTRANE_UNITY_REGROUP_STAMP}" "${VELTRANE_UNITY_SCRIPT}")

    # Each batch's sources get its group; the target lists them in the batch's order (the files
    # with fewer using-directives first), since CMake includes them in the target's order.
    file(STRINGS "${result_file}" batches)
    set(batched_targets "")
    foreach(line IN LISTS batches)
        string(REPLACE "\t" ";" fields "${line}")
        list(GET fields 0 target)
        list(GET fields 1 group)
        list(SUBLIST fields 2 -1 sources)
        set_source_files_properties(${sources} TARGET_DIRECTORY ${target}
            PROPERTIES UNITY_GROUP "${group}")
        set_property(GLOBAL APPEND PROPERTY VELTRANE_UNITY_ORDER_${target} ${sources})
        if(NOT target IN_LIST batched_targets)
            list(APPEND batched_targets ${target})
        endif()
    endforeach()
    foreach(target IN LISTS batched_targets)
        get_property(order GLOBAL PROPERTY VELTRANE_UNITY_ORDER_${target})
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        set(kept "")
        foreach(source IN LISTS sources)
            set(path "${source}")
            if(NOT source MATCHES "\\$<")
                get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
            endif()
            if(NOT path IN_LIST order)
                list(APPEND kept "${source}")
            endif()
        endforeach()
        set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${order})
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
        # GCC takes the sources a batch includes for headers, and warns of every class there that
        # derives from one of an anonymous namespace, as a header's may not; a source's may.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            set_target_properties(${target} PROPERTIES UNITY_BUILD_CODE_BEFORE_INCLUDE
                "#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"")
        endif()
    endforeach()

    # The check before any batch compiles, run again whenever a file the grouping read changed
    # (the depfile lists them, headers included).
    add_custom_command(OUTPUT "${folder}/verify.stamp"
        COMMAND "${VELTRANE_PYTHON_PROGRAM}" "${VELTRANE_UNITY_SCRIPT}" verify "${result_file}"
                "${folder}/verify.stamp" "${folder}/verify.d" "${VELTRANE_UNITY_REGROUP_STAMP}"
        DEPENDS "${VELTRANE_UNITY_SCRIPT}" "${result_file}"
        DEPFILE "${folder}/verify.d"
        COMMENT "Checking the unity batches"
        VERBATIM)
    add_custom_target(veltrane_unity_verify DEPENDS "${folder}/verify.stamp")
    foreach(target IN LISTS batched_targets)
        add_dependencies(${target} veltrane_unity_verify)
    endforeach()

    # The scan's rules against their own cases, then every batched source compiled on its own
    # (after the build: it uses the build's precompiled headers and generated files).
    add_custom_target(unity-sources-check
        COMMAND ${CMAKE_COMMAND} -E env "CXX=${CMAKE_CXX_COMPILER}"
                "${VELTRANE_PYTHON_PROGRAM}" "${VELTRANE_UNITY_SCRIPT}" self-test
        COMMAND "${VELTRANE_PYTHON_PROGRAM}" "${VELTRANE_UNITY_SCRIPT}" alone "${CMAKE_BINARY_DIR}"
        COMMENT "Compiling every source of the unity batches on its own"
        USES_TERMINAL
        VERBATIM)
    add_dependencies(unity-sources-check ${batched_targets})
endfunction()
