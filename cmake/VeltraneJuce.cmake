# JUCE compiled once from Debian's JUCE modules as installed, shared by every library, module,
# tool and test that needs it: link veltrane::juce and include <juce_core/juce_core.h> and friends.
#
# JUCE's own CMake targets are interface libraries that add the module sources to whoever links
# them. Linking them PRIVATE into veltrane_juce_base compiles those sources into that one archive;
# the include path and the configuration macros are then published by hand, so users see exactly
# the configuration the archive was built with and never compile a JUCE source again.
#
# The plug-in formats module, juce_audio_processors, is the only one whose configuration differs
# between the plug-in (veltrane_juce) and code that hosts plug-ins through JUCE's VST3 hosting
# (veltrane_juce_host, cmake/VeltraneJuceHost.cmake). It lives in an archive of its own for each;
# both stand on the one veltrane_juce_base.

find_package(JUCE 7.0.5 CONFIG REQUIRED)

set(VELTRANE_JUCE_BASE_MODULES
    juce_core
    juce_data_structures
    juce_events
    juce_graphics
    juce_gui_basics
    juce_gui_extra
    juce_opengl
    juce_audio_basics
    juce_audio_formats
    juce_audio_devices)

set(VELTRANE_JUCE_DEFINITIONS
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    LINUX=1
    # Debian's JUCE carries no bundled codecs: the system libraries below are linked instead.
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    # The web view widget: JUCE opens WebKit2GTK and GTK with dlopen at run time, nothing more
    # is linked.
    JUCE_WEB_BROWSER=1
    # https for the preview streams (JUCE's own socket code speaks plain http only). JUCE opens
    # libcurl with dlopen when the first web stream is made: an instance that streams nothing
    # never loads it, nor the libraries it stands on.
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
    # The preview player decodes MP3 streams.
    JUCE_USE_MP3AUDIOFORMAT=1
    # JUCE checks at link time that every unit agrees on debug or release; the archives get
    # NDEBUG privately from JUCE's targets, users only need DEBUG in debug builds (keeping their
    # own assertions in release-with-assertions builds).
    $<$<CONFIG:Debug>:DEBUG=1>
    $<$<CONFIG:Debug>:_DEBUG=1>)
foreach(module IN LISTS VELTRANE_JUCE_BASE_MODULES ITEMS juce_audio_processors)
    list(APPEND VELTRANE_JUCE_DEFINITIONS JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()

add_library(veltrane_juce_base STATIC)
# JUCE's targets read VERSION for the application version macros.
set_target_properties(veltrane_juce_base PROPERTIES
    VERSION "${PROJECT_VERSION}"
    POSITION_INDEPENDENT_CODE ON)
foreach(module IN LISTS VELTRANE_JUCE_BASE_MODULES)
    target_link_libraries(veltrane_juce_base PRIVATE juce::${module})
endforeach()
# Private: the plug-in and the hosting archive publish their own set (they differ in one macro
# that only juce_audio_processors reads).
target_compile_definitions(veltrane_juce_base PRIVATE ${VELTRANE_JUCE_DEFINITIONS})
# No JUCE splash screen over the windows and editors: the project is licensed under the GPL v3.
# Only JUCE's own sources read the macro, so it stays private to the JUCE archives.
set(VELTRANE_JUCE_PRIVATE_DEFINITIONS JUCE_DISPLAY_SPLASH_SCREEN=0)
target_compile_definitions(veltrane_juce_base PRIVATE ${VELTRANE_JUCE_PRIVATE_DEFINITIONS})
# With the sanitizers, JUCE's own sources are compiled without UndefinedBehaviorSanitizer's array
# bounds check: JUCE 7.0.5's GIF decoder reads two bytes before its own member buffer (still
# inside the decoder object) when it decodes its first block, as it does for the dragging-hand
# cursor, and the check aborts there. JUCE stays as installed; AddressSanitizer and the other
# checks still cover it, and our own code keeps every check.
set(VELTRANE_JUCE_SANITIZER_OPTIONS "")
if(VELTRANE_SANITIZE OR VELTRANE_FUZZ)
    set(VELTRANE_JUCE_SANITIZER_OPTIONS -fno-sanitize=bounds)
endif()
target_compile_options(veltrane_juce_base PRIVATE ${VELTRANE_JUCE_SANITIZER_OPTIONS})
# SYSTEM: our warning flags never apply to JUCE's headers.
target_include_directories(veltrane_juce_base SYSTEM PUBLIC "${JUCE_MODULES_DIR}")
target_compile_features(veltrane_juce_base PUBLIC cxx_std_17)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
target_link_libraries(veltrane_juce_base PUBLIC
    PNG::PNG JPEG::JPEG ZLIB::ZLIB
    FLAC vorbisenc vorbisfile vorbis ogg)
# libcurl's headers only: JUCE's web streams open the library at run time.
find_package(CURL REQUIRED)
target_include_directories(veltrane_juce_base SYSTEM PRIVATE
    $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>)
# juce_gui_extra.cpp includes the GTK and WebKit2GTK headers for its web browser; only their
# include flags are needed (the libraries themselves are opened at run time, by the names
# "libwebkit2gtk-4.0.so" and "libgtk-3.so" that the -dev packages install).
find_package(PkgConfig REQUIRED)
pkg_check_modules(VELTRANE_WEBKIT REQUIRED webkit2gtk-4.0 gtk+-x11-3.0)
target_include_directories(veltrane_juce_base SYSTEM PRIVATE ${VELTRANE_WEBKIT_INCLUDE_DIRS})

# veltrane_add_juce_processors(name DEFINITIONS ...)
# juce_audio_processors compiled with the given configuration into the archive `name`, which
# publishes that configuration and stands on veltrane_juce_base. The module's sources are taken
# one by one: linking JUCE's interface target would compile every module it depends on again.
function(veltrane_add_juce_processors name)
    cmake_parse_arguments(ARG "" "" "DEFINITIONS" ${ARGN})
    get_target_property(sources juce::juce_audio_processors INTERFACE_SOURCES)
    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES
        VERSION "${PROJECT_VERSION}"
        POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(${name}
        PRIVATE juce::juce_vst3_headers juce::juce_lilv_headers juce::juce_ara_headers
        PUBLIC veltrane_juce_base)
    target_compile_options(${name} PRIVATE ${VELTRANE_JUCE_SANITIZER_OPTIONS})
    target_compile_definitions(${name}
        PRIVATE $<IF:$<CONFIG:Debug>,DEBUG=1;_DEBUG=1,NDEBUG=1;_NDEBUG=1>
                ${VELTRANE_JUCE_PRIVATE_DEFINITIONS}
        PUBLIC ${ARG_DEFINITIONS})
endfunction()

veltrane_add_juce_processors(veltrane_juce DEFINITIONS ${VELTRANE_JUCE_DEFINITIONS})
add_library(veltrane::juce ALIAS veltrane_juce)
