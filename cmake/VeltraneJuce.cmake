# One static JUCE library, compiled once from Debian's JUCE modules as installed, shared by every
# library, module, tool and test that needs JUCE: link veltrane::juce and include
# <juce_core/juce_core.h> and friends.
#
# JUCE's own CMake targets are interface libraries that add the module sources to whoever links them.
# Linking them PRIVATE here compiles those sources into this one archive; the include path and the
# configuration macros are then published by hand, so users see exactly the configuration the
# archive was built with and never compile a JUCE source again.

find_package(JUCE 7.0.5 CONFIG REQUIRED)

set(VELTRANE_JUCE_MODULES
    juce_core
    juce_data_structures
    juce_events
    juce_graphics
    juce_gui_basics
    juce_gui_extra
    juce_opengl
    juce_audio_basics
    juce_audio_formats
    juce_audio_devices
    juce_audio_processors)

add_library(veltrane_juce STATIC)
add_library(veltrane::juce ALIAS veltrane_juce)

# JUCE's targets read VERSION for the application version macros.
set_target_properties(veltrane_juce PROPERTIES
    VERSION "${PROJECT_VERSION}"
    POSITION_INDEPENDENT_CODE ON)

set(VELTRANE_JUCE_DEFINITIONS
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    LINUX=1
    # Debian's JUCE carries no bundled codecs: the system libraries below are linked instead.
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_WEB_BROWSER=0
    # https for the preview streams (JUCE's own socket code speaks plain http only).
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    # The preview player decodes MP3 streams.
    JUCE_USE_MP3AUDIOFORMAT=1
    # JUCE checks at link time that every unit agrees on debug or release; the archive gets
    # NDEBUG privately from JUCE's targets, users only need DEBUG in debug builds (keeping their
    # own assertions in release-with-assertions builds).
    $<$<CONFIG:Debug>:DEBUG=1>
    $<$<CONFIG:Debug>:_DEBUG=1>)

foreach(module IN LISTS VELTRANE_JUCE_MODULES)
    target_link_libraries(veltrane_juce PRIVATE juce::${module})
    list(APPEND VELTRANE_JUCE_DEFINITIONS JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()

target_compile_definitions(veltrane_juce PUBLIC ${VELTRANE_JUCE_DEFINITIONS})
# SYSTEM: our warning flags never apply to JUCE's headers.
target_include_directories(veltrane_juce SYSTEM PUBLIC "${JUCE_MODULES_DIR}")
target_compile_features(veltrane_juce PUBLIC cxx_std_17)

find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(CURL REQUIRED)
target_link_libraries(veltrane_juce PUBLIC
    PNG::PNG JPEG::JPEG ZLIB::ZLIB CURL::libcurl
    FLAC vorbisenc vorbisfile vorbis ogg)
