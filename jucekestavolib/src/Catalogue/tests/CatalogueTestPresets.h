#pragma once

#include "Preset/PresetDataId.h"

#include <string>

namespace Kestavo::TestSupport
{
/** A preset identity of this instrument (12) for the catalogue tests: its name and pack, with a
    type, subtype and designer when given. */
inline JuceKestavoLib::PresetDataId
MakeCataloguePreset(const std::string& name, const std::string& pack, const std::string& type = {},
                    const std::string& subtype = {}, const std::string& designer = {})
{
    JuceKestavoLib::PresetDataId identity;
    identity.name = name;
    identity.pack = pack;
    identity.instrumentId = 12;
    identity.type = type;
    identity.subtype = subtype;
    identity.soundDesigner = designer;
    identity.instrumentVersion = "2.13";
    return identity;
}
} // namespace Kestavo::TestSupport
