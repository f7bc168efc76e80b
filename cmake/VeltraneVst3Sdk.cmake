# The VST3 SDK subset shipped inside Debian's JUCE, compiled once as a static library for every
# module that needs it. Sources are used in place, never copied.

set(VELTRANE_VST3_SDK_DIR
    "/usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK"
    CACHE PATH "Root of the VST3 SDK (the subset installed with JUCE)")

if(NOT EXISTS "${VELTRANE_VST3_SDK_DIR}/pluginterfaces/base/funknown.h")
    message(STATUS "VST3 SDK not found in ${VELTRANE_VST3_SDK_DIR}: veltrane::vst3sdk is not built")
    return()
endif()

set(sdk "${VELTRANE_VST3_SDK_DIR}")
add_library(vst3sdk STATIC
    ${sdk}/pluginterfaces/base/conststringtable.cpp
    ${sdk}/pluginterfaces/base/coreiids.cpp
    ${sdk}/pluginterfaces/base/funknown.cpp
    ${sdk}/pluginterfaces/base/ustring.cpp
    ${sdk}/base/source/baseiids.cpp
    ${sdk}/base/source/fbuffer.cpp
    ${sdk}/base/source/fdebug.cpp
    ${sdk}/base/source/fobject.cpp
    ${sdk}/base/source/fstreamer.cpp
    ${sdk}/base/source/fstring.cpp
    ${sdk}/base/source/updatehandler.cpp
    ${sdk}/base/thread/source/flock.cpp
    ${sdk}/public.sdk/source/common/memorystream.cpp
    ${sdk}/public.sdk/source/common/pluginview.cpp
    ${sdk}/public.sdk/source/vst/vstbus.cpp
    ${sdk}/public.sdk/source/vst/vstcomponent.cpp
    ${sdk}/public.sdk/source/vst/vstcomponentbase.cpp
    ${sdk}/public.sdk/source/vst/vsteditcontroller.cpp
    ${sdk}/public.sdk/source/vst/vstinitiids.cpp
    ${sdk}/public.sdk/source/vst/vstparameters.cpp
    ${sdk}/public.sdk/source/vst/vstpresetfile.cpp
    ${sdk}/public.sdk/source/vst/hosting/hostclasses.cpp
    ${sdk}/public.sdk/source/vst/hosting/pluginterfacesupport.cpp)
add_library(veltrane::vst3sdk ALIAS vst3sdk)
# SYSTEM keeps the SDK's own warnings out of our targets' builds.
target_include_directories(vst3sdk SYSTEM PUBLIC "${sdk}")
target_compile_definitions(vst3sdk PUBLIC RELEASE=1)
# Third-party code: built without our warning set; the SDK's own warnings are not ours to fix.
target_compile_options(vst3sdk PRIVATE -w)
find_package(Threads REQUIRED)
target_link_libraries(vst3sdk PUBLIC Threads::Threads)
unset(sdk)
