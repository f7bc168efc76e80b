#pragma once

#include "VST3/IPluginCompatibility.h"

#include <base/source/fobject.h>
#include <pluginterfaces/base/funknown.h>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * The factory's second class: answers which class id of an older version the instrument takes
 * over (the VST 2 version of the same plug-in). Only FUnknown and IPluginCompatibility are
 * answered. @thread any
 */
class PluginCompatibility : public Steinberg::FObject, public Steinberg::IPluginCompatibility
{
public:
    PluginCompatibility() = default;

    Steinberg::tresult PLUGIN_API getCompatibilityJSON(Steinberg::IBStream* stream) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;
    REFCOUNT_METHODS(Steinberg::FObject)

    /** The one-line text: the processor class id as "New", the VST 2 derived id as "Old". */
    static std::string BuildCompatibilityText(const std::string& pluginName);

    /** 32 upper-case hex digits of a class id: 32-bit and two 16-bit little-endian numbers, then
        eight bytes. */
    static std::string FormatClassId(const Steinberg::TUID id);

    /** The class id a VST 2 plug-in with that unique id and name has under VST 3 migration. */
    static std::string MakeVst2ClassIdText(Steinberg::uint32 vst2UniqueId, const std::string& name);
};
} // namespace Kestavo::ZuzevuvEda
