# veltrane_juce_host: JUCE for code that hosts plug-ins through JUCE's VST3 hosting
# (JUCE_PLUGINHOST_VST3=1: juce_audio_processors then compiles its copy of the VST3 SDK sources).
# Only that module is compiled again; every other module comes from veltrane_juce_base, compiled
# once for the whole tree. What links it links neither veltrane::juce nor veltrane::vst3sdk.
# Included by every folder that needs it.
if(TARGET veltrane_juce_host)
    return()
endif()

veltrane_add_juce_processors(veltrane_juce_host
    DEFINITIONS ${VELTRANE_JUCE_DEFINITIONS} JUCE_PLUGINHOST_VST3=1)
# The SDK's interface headers as JUCE carries them, for hosts that talk to a plug-in directly.
target_include_directories(veltrane_juce_host SYSTEM PUBLIC
    "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
