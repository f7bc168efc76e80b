# Unity batches: the sources of a library, module, tool or test program compiled a few at a time in
# one translation unit. A file that includes JUCE pays a second or two for it even with the
# precompiled header, and the tree's own headers and the templates they instantiate again on top;
# a batch pays them once for all its files. A batch only holds sources that cannot meet: no name
# defined at namespace scope twice, no using-directive or macro of one reaching another
# (cmake/unity-batches.py reads them). Nothing changes in what a source means or in what the
# targets link; only the number of compilations.
#
# - veltrane_add_library, veltrane_add_module, veltrane_add_tool and veltrane_add_tests register
#   their targets; veltrane_apply_unity_builds(), called once every target exists, groups them.
# - A source stays alone when it has compile options, definitions or include folders of its own,
#   is generated, is compiled into several targets, or has SKIP_UNITY_BUILD_INCLUSION set.
# - An edit that makes two sources of a batch meet is caught when the target is next built: its
#   batches are grouped again within their number, or, when they cannot be, the build stops
#   asking for another run, which configures again first.
# - -DVELTRANE_UNITY=OFF compiles every source alone (compile_commands.json then lists each).

option(VELTRANE_UNITY "Compile the sources of each target in batches (unity builds)" ON)
set(VELTRANE_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch at most")

find_program(VELTRANE_PYTHON_PROGRAM NAMES python3)
if(VELTRANE_UNITY AND NOT VELTRANE_PYTHON_PROGRAM)
    message(STATUS "python3 not found: every source is compiled alone")
    set(VELTRANE_UNITY OFF)
endif()

set(VELTRANE_UNITY_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/unity-batches.py")
# Touched by a build whose batches can no longer hold their sources: the next build configures
# again before it compiles.
set(VELTRANE_UNITY_REGROUP_STAMP "${CMAKE_BINARY_DIR}/unity/regroup.stamp")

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
    # A source compiled into two targets stays alone in both: a batch is one target's.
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

    set(manifest "")
    foreach(target IN LISTS targets)
        veltrane_unity_candidates(${target} "${uses}" candidates)
        list(LENGTH candidates count)
        if(count LESS 2)
            continue()
        endif()
        string(JOIN ";" joined ${candidates})
        # The target's own include folders, where the scan looks for the headers its sources
        # include by quoted name (beside the source first).
        get_target_property(includes ${target} INCLUDE_DIRECTORIES)
        set(folders "")
        foreach(folder IN LISTS includes)
            if(NOT folder MATCHES "\\$<" AND IS_ABSOLUTE "${folder}")
                list(APPEND folders "${folder}")
            endif()
        endforeach()
        string(JOIN ";" folders ${folders})
        string(APPEND manifest "${target}\t${CMAKE_BINARY_DIR}/unity/${target}\t"
            "${VELTRANE_UNITY_BATCH_SIZE}\t${joined}\t${folders}\n")
    endforeach()
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/unity")
    set(manifest_file "${CMAKE_BINARY_DIR}/unity/manifest.txt")
    set(result_file "${CMAKE_BINARY_DIR}/unity/batches.txt")
    file(WRITE "${manifest_file}" "${manifest}")
    execute_process(
        COMMAND "${VELTRANE_PYTHON_PROGRAM}" "${VELTRANE_UNITY_SCRIPT}" group "${manifest_file}"
                "${result_file}"
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cmake/unity-batches.py failed")
    endif()
    if(NOT EXISTS "${VELTRANE_UNITY_REGROUP_STAMP}")
        file(TOUCH "${VELTRANE_UNITY_REGROUP_STAMP}")
    endif()
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${VELTRANE_UNITY_REGROUP_STAMP}" "${VELTRANE_UNITY_SCRIPT}")

    file(STRINGS "${result_file}" batches)
    set(batched_targets "")
    foreach(line IN LISTS batches)
        string(REPLACE "\t" ";" fields "${line}")
        list(GET fields 0 target)
        list(GET fields 1 batch)
        list(SUBLIST fields 2 -1 sources)
        target_sources(${target} PRIVATE "${batch}")
        set_source_files_properties(${sources} TARGET_DIRECTORY ${target}
            PROPERTIES HEADER_FILE_ONLY ON)
        # GCC takes the sources a batch includes for headers, and warns of every class there that
        # derives from one of an anonymous namespace, as a header's may not; a source's may.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            set_source_files_properties("${batch}" TARGET_DIRECTORY ${target}
                PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
        endif()
        set_property(GLOBAL APPEND PROPERTY VELTRANE_UNITY_BATCHES_${target} "${batch}")
        set_property(GLOBAL APPEND PROPERTY VELTRANE_UNITY_SOURCES_${target} ${sources})
        if(NOT target IN_LIST batched_targets)
            list(APPEND batched_targets ${target})
        endif()
    endforeach()

    # The check before a target's batches compile, run when one of their sources changed: the
    # batches are read again and grouped again within their number if two of their sources now
    # meet (the batch files are its by-products, so what it rewrites is compiled again).
    foreach(target IN LISTS batched_targets)
        get_property(batch_files GLOBAL PROPERTY VELTRANE_UNITY_BATCHES_${target})
        get_property(sources GLOBAL PROPERTY VELTRANE_UNITY_SOURCES_${target})
        set(folder "${CMAKE_BINARY_DIR}/unity/${target}")
        add_custom_command(OUTPUT "${folder}/check.stamp"
            BYPRODUCTS ${batch_files}
            COMMAND "${VELTRANE_PYTHON_PROGRAM}" "${VELTRANE_UNITY_SCRIPT}" check ${target}
                    "${folder}" "${VELTRANE_UNITY_REGROUP_STAMP}" "${folder}/check.stamp"
            DEPENDS ${sources} "${VELTRANE_UNITY_SCRIPT}"
            COMMENT "Checking the unity batches of ${target}"
            VERBATIM)
        add_custom_target(veltrane_unity_check_${target} DEPENDS "${folder}/check.stamp")
        add_dependencies(${target} veltrane_unity_check_${target})
    endforeach()
endfunction()
