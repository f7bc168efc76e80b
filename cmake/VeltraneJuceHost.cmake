# veltrane_juce_host: a JUCE archive of its own for code that hosts plug-ins through JUCE's VST3
# hosting (JUCE_PLUGINHOST_VST3=1: JUCE then compiles its copy of the VST3 SDK sources). What links
# it links neither veltrane::juce nor veltrane::vst3sdk. Included by every folder that needs it.
if(TARGET veltrane_juce_host)
    return()
endif()

add_library(veltrane_juce_host STATIC)
set_target_properties(veltrane_juce_host PROPERTIES
    VERSION "${PROJECT_VERSION}"
    POSITION_INDEPENDENT_CODE ON)
set(veltrane_juce_host_definitions
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_PLUGINHOST_VST3=1
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    $<$<CONFIG:Debug>:DEBUG=1>
    $<$<CONFIG:Debug>:_DEBUG=1>)
foreach(module IN ITEMS juce_core juce_data_structures juce_events juce_graphics juce_gui_basics
                        juce_gui_extra juce_audio_basics juce_audio_processors)
    target_link_libraries(veltrane_juce_host PRIVATE juce::${module})
    list(APPEND veltrane_juce_host_definitions JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
target_compile_definitions(veltrane_juce_host PUBLIC ${veltrane_juce_host_definitions})
# The SDK's interface headers as JUCE carries them, for hosts that talk to a plug-in directly.
target_include_directories(veltrane_juce_host SYSTEM PUBLIC "${JUCE_MODULES_DIR}"
    "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
target_link_libraries(veltrane_juce_host PUBLIC PNG::PNG JPEG::JPEG ZLIB::ZLIB)
