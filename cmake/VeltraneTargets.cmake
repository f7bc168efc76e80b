# One way to declare every library, shared module, tool and test suite of the tree.

set(VELTRANE_WARNINGS -Wall -Wextra -Wshadow -Wimplicit-fallthrough)
# GCC 12 warns about its own std::string concatenation inlined at -O2 (GCC bug 105651, a false
# -Warray-bounds in char_traits.h, fixed in GCC 13). The sanitizer presets check bounds at run time.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND VELTRANE_WARNINGS -Wno-array-bounds)
endif()
# A warning in the tree's own code fails the build; JUCE's, the VST3 SDK's and Debian's headers
# are system includes and keep their own. The GCC sanitizer builds only warn: their
# instrumentation makes GCC's flow analysis (-Wmaybe-uninitialized, -Wstringop-overflow) report
# code that the plain build compiles clean, and those builds check the code at run time.
set(VELTRANE_WERROR_DEFAULT ON)
if(VELTRANE_SANITIZE OR VELTRANE_TSAN)
    set(VELTRANE_WERROR_DEFAULT OFF)
endif()
option(VELTRANE_WERROR "Fail the build on a warning in the tree's own targets"
       ${VELTRANE_WERROR_DEFAULT})
if(VELTRANE_WERROR)
    list(APPEND VELTRANE_WARNINGS -Werror)
endif()

if(VELTRANE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The "fuzz" preset: clang's coverage instrumentation and sanitizers on everything the libFuzzer
# harnesses of tests/fuzz/ link; the harnesses add the libFuzzer driver themselves.
# tests/fuzz/ubsan-ignore.txt keeps one decoder of JUCE's out of UndefinedBehaviorSanitizer (the
# GUI harnesses under X; docs/fuzzing.md).
if(VELTRANE_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined
                        -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/tests/fuzz/ubsan-ignore.txt)
    add_link_options(-fsanitize=address,undefined)
endif()

if(VELTRANE_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# The launcher of the suite's commands that are no test programs (tools, benchmarks' smoke runs,
# fuzz replays): a HOME of their own, as the test programs have (tests/support/OwnTestRoot.cpp),
# so that nothing they write reaches the user's data. Put before the command of such an add_test.
set(VELTRANE_OWN_HOME "${PROJECT_SOURCE_DIR}/tests/support/own-home.sh")

# The project's suppressions of what the sanitizers report inside JUCE's and the system's own
# code (tests/sanitizers/, each entry with its reason), added to the options of every test program
# of a sanitizer build; the programs a test starts (the render tool) inherit them.
set(VELTRANE_SANITIZER_ENVIRONMENT)
if(VELTRANE_SANITIZE)
    list(APPEND VELTRANE_SANITIZER_ENVIRONMENT
        "LSAN_OPTIONS=string_append::suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp")
endif()
if(VELTRANE_TSAN)
    list(APPEND VELTRANE_SANITIZER_ENVIRONMENT
        "TSAN_OPTIONS=string_append::suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/tsan.supp")
endif()

# Collects the .cpp files of a folder and of its subfolders, leaving out tests/ and bench/ and every
# subfolder with a CMakeLists.txt of its own (another library).
function(veltrane_collect_sources out dir)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
    list(FILTER found EXCLUDE REGEX "/(tests|bench)/")
    file(GLOB_RECURSE nested_lists "${dir}/*/CMakeLists.txt")
    set(kept)
    foreach(source IN LISTS found)
        set(own TRUE)
        foreach(nested IN LISTS nested_lists)
            get_filename_component(nested_dir "${nested}" DIRECTORY)
            string(FIND "${source}" "${nested_dir}/" position)
            if(position EQUAL 0)
                set(own FALSE)
                break()
            endif()
        endforeach()
        if(own)
            list(APPEND kept "${source}")
        endif()
    endforeach()
    set(${out} ${kept} PARENT_SCOPE)
endfunction()

# veltrane_add_subfolders([folder] [EXCEPT name...])
# Adds every subfolder of folder (default: the current one) that has a CMakeLists.txt, in name
# order, but those named after EXCEPT: each is one library, tool or test suite of its area.
function(veltrane_add_subfolders)
    cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
    set(parent "${CMAKE_CURRENT_SOURCE_DIR}")
    set(prefix "")
    if(ARG_UNPARSED_ARGUMENTS)
        list(GET ARG_UNPARSED_ARGUMENTS 0 folder)
        set(parent "${CMAKE_CURRENT_SOURCE_DIR}/${folder}")
        set(prefix "${folder}/")
    endif()
    file(GLOB children RELATIVE "${parent}" "${parent}/*")
    list(SORT children)
    foreach(child IN LISTS children)
        if(child IN_LIST ARG_EXCEPT)
            continue()
        endif()
        if(IS_DIRECTORY "${parent}/${child}" AND EXISTS "${parent}/${child}/CMakeLists.txt")
            add_subdirectory(${prefix}${child})
        endif()
    endforeach()
endfunction()

# veltrane_add_library(NAME name [DIR dir] [SOURCES ...] [PUBLIC_INCLUDES ...] [DEPS ...] [PRIVATE_DEPS ...])
# A static, position-independent library with the alias veltrane::name. Without SOURCES every .cpp
# below DIR (default: the current folder) except tests/ and bench/ is compiled.
function(veltrane_add_library)
    cmake_parse_arguments(ARG "" "NAME;DIR" "SOURCES;PUBLIC_INCLUDES;DEPS;PRIVATE_DEPS;DEFINITIONS" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    if(NOT ARG_SOURCES)
        veltrane_collect_sources(ARG_SOURCES "${ARG_DIR}")
    endif()
    add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
    add_library(veltrane::${ARG_NAME} ALIAS ${ARG_NAME})
    if(NOT ARG_PUBLIC_INCLUDES)
        set(ARG_PUBLIC_INCLUDES "${ARG_DIR}")
    endif()
    target_include_directories(${ARG_NAME} PUBLIC ${ARG_PUBLIC_INCLUDES})
    target_compile_options(${ARG_NAME} PRIVATE ${VELTRANE_WARNINGS})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    if(ARG_DEFINITIONS)
        target_compile_definitions(${ARG_NAME} PUBLIC ${ARG_DEFINITIONS})
    endif()
    veltrane_register_pch(${ARG_NAME} LIBRARY)
    veltrane_register_unity(${ARG_NAME})
endfunction()

# veltrane_add_module(NAME name SOURCES ... DEPS ...)
# A shared module named without the "lib" prefix, exporting only what its sources mark visible.
function(veltrane_add_module)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
    add_library(${ARG_NAME} MODULE ${ARG_SOURCES})
    set_target_properties(${ARG_NAME} PROPERTIES PREFIX "")
    target_compile_options(${ARG_NAME} PRIVATE ${VELTRANE_WARNINGS})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS})
    target_link_options(${ARG_NAME} PRIVATE -Wl,-Bsymbolic -Wl,--exclude-libs,ALL)
    # In the fuzz build clang leaves the sanitizer and coverage runtimes to the harness that loads
    # the module: their symbols are undefined in the module itself.
    if(NOT VELTRANE_FUZZ)
        target_link_options(${ARG_NAME} PRIVATE -Wl,--no-undefined)
    endif()
    veltrane_register_pch(${ARG_NAME} LIBRARY)
    veltrane_register_unity(${ARG_NAME})
endfunction()

# veltrane_add_tool(NAME name SOURCES ... DEPS ...)
function(veltrane_add_tool)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_compile_options(${ARG_NAME} PRIVATE ${VELTRANE_WARNINGS})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS})
    veltrane_register_unity(${ARG_NAME})
endfunction()

# veltrane_add_tests(NAME name [DIR dir] [SOURCES ...] DEPS ... [TIMEOUT s] [RESOURCE_LOCK name]
#                    [COST s] [RUN_APART test ...] [OPTIMIZED])
# One GoogleTest executable per library, named after it: <library>_tests. Without SOURCES every
# .cpp in DIR (default: ./tests). RUN_APART names tests that CTest does not list on their own:
# they run only as another run starts them (a clock-second run, a test that starts its program
# again), and would skip when run alone. OPTIMIZED compiles the program's own sources as the
# libraries are compiled (VELTRANE_TEST_OPTIMIZATION does not apply), for a suite whose tests spend
# their time in their own arithmetic (a direct convolution, a reference filter, a spectrum),
# which runs many times slower unoptimised; its sources then parse GoogleTest themselves (the
# shared precompiled header of the tests is made at the tests' optimization).
# COST: about how many seconds each of the program's tests takes in a busy suite. CTest starts the
# costliest tests first. In a fresh build folder it has no record of earlier runs and starts them
# in the order they were added: a program of long tests added late (the hosts' editors) then ends
# the suite, sixteen of its tests at once, each waiting its turn to draw.
# EDITORS (with RESOURCE_LOCK x_input): each test opens the plug-in's editor in a host, Mesa drawing
# its OpenGL in software; it also takes a slot of the suite's resource "editors"
# (scripts/test-displays.sh), so that only so many run at once, beside the short tests.
function(veltrane_add_tests)
    if(NOT VELTRANE_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "OPTIMIZED;EDITORS" "NAME;DIR;TIMEOUT;RESOURCE_LOCK;COST"
        "SOURCES;DEPS;RUN_APART" ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    endif()
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    # The sanitizer builds run several times slower than the plain one.
    if(VELTRANE_SANITIZE OR VELTRANE_TSAN)
        math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 5")
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_compile_options(${ARG_NAME} PRIVATE ${VELTRANE_WARNINGS})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock
        testsupport_program)
    if(ARG_OPTIMIZED)
        set_target_properties(${ARG_NAME} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
    else()
        target_compile_options(${ARG_NAME} PRIVATE ${VELTRANE_TEST_OPTIMIZATION})
        veltrane_register_pch(${ARG_NAME} TEST)
    endif()
    veltrane_register_unity(${ARG_NAME})
    set_property(GLOBAL APPEND PROPERTY VELTRANE_TEST_TARGETS ${ARG_NAME})
    target_compile_definitions(${ARG_NAME} PRIVATE
        VELTRANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        VELTRANE_BINARY_DIR="${PROJECT_BINARY_DIR}"
        VELTRANE_TEST_DATA_DIR="${ARG_DIR}/data")
    # Test names without their parameter values: a value printed as raw bytes holds addresses,
    # which differ between the listing and the run.
    # RESOURCE_LOCK x_input: tests that drive the display with real X input need a display to
    # themselves (XTest input goes to whatever window has the X focus, and a screen grab reads
    # whatever window lies over the editor), so each runs on an X server that no other test uses
    # meanwhile: tests/support/own-display.sh launches it on the Xvfb of its CTest slot of the
    # resource "x_display" (scripts/test.sh starts one per slot), else on an Xvfb of its own. They
    # carry the label x_input. Another lock name keeps its tests alone, one at a time.
    set(test_properties TIMEOUT ${ARG_TIMEOUT})
    if(ARG_COST)
        list(APPEND test_properties COST ${ARG_COST})
    endif()
    if(VELTRANE_SANITIZER_ENVIRONMENT)
        list(APPEND test_properties ENVIRONMENT_MODIFICATION "${VELTRANE_SANITIZER_ENVIRONMENT}")
    endif()
    if(ARG_RESOURCE_LOCK STREQUAL "x_input")
        set(group "x_display:1")
        if(ARG_EDITORS)
            string(APPEND group ",editors:1")
        endif()
        list(APPEND test_properties RESOURCE_GROUPS "${group}" LABELS x_input)
        set_target_properties(${ARG_NAME} PROPERTIES
            CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tests/support/own-display.sh")
    elseif(ARG_RESOURCE_LOCK)
        list(APPEND test_properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK} RUN_SERIAL TRUE
             LABELS ${ARG_RESOURCE_LOCK})
    endif()
    set(discovery)
    if(ARG_RUN_APART)
        list(JOIN ARG_RUN_APART ":" apart)
        set(discovery TEST_FILTER "-${apart}")
    endif()
    gtest_discover_tests(${ARG_NAME}
        NO_PRETTY_VALUES
        DISCOVERY_TIMEOUT 60
        ${discovery}
        PROPERTIES ${test_properties})
endfunction()

# Runs one test of PROGRAM again at each of SECONDS, with the calendar clock stopped at that second
# by the preloaded veltrane_clock_second (tests/support). The engine seeds its phases with the
# clock's second, so a test's margins differ from one second to the next; these runs keep a test
# at the seconds where its margins were found smallest. ENVIRONMENT adds variables (NAME=VALUE) to
# the runs, whose names then end in SUFFIX.
function(veltrane_add_clock_second_runs)
    cmake_parse_arguments(ARG "" "PROGRAM;TEST;SUFFIX" "SECONDS;ENVIRONMENT" ${ARGN})
    if(NOT VELTRANE_BUILD_TESTS OR NOT TARGET ${ARG_PROGRAM})
        return()
    endif()
    add_dependencies(${ARG_PROGRAM} veltrane_clock_second)
    set(timeout 300)
    if(VELTRANE_SANITIZE OR VELTRANE_TSAN)
        set(timeout 1500)
    endif()
    # AddressSanitizer wants its runtime first among the libraries; this one only replaces
    # time().
    set(environment "ASAN_OPTIONS=string_append::verify_asan_link_order=0"
        ${VELTRANE_SANITIZER_ENVIRONMENT})
    foreach(second IN LISTS ARG_SECONDS)
        set(name "${ARG_TEST}/second${second}${ARG_SUFFIX}")
        add_test(NAME "${name}" COMMAND ${ARG_PROGRAM} "--gtest_filter=${ARG_TEST}")
        set(variables "LD_PRELOAD=$<TARGET_FILE:veltrane_clock_second>"
            "VELTRANE_CLOCK_SECOND=${second}" ${ARG_ENVIRONMENT})
        set_tests_properties("${name}" PROPERTIES
            ENVIRONMENT "${variables}"
            ENVIRONMENT_MODIFICATION "${environment}"
            TIMEOUT ${timeout})
    endforeach()
endfunction()
