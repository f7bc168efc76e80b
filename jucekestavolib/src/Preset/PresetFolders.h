#pragma once

#include <string>

namespace Kestavo::JuceKestavoLib
{
/** The folder of user presets, under the writable per-user product folder
    (<data root>/Kestavo/<product>/preset), or <data root>/Kestavo/Presets when only that one
    exists; the first is created when neither exists (a creation error is thrown to the caller).
    @thread message */
std::string GetUserPresetsFolder();

/** <data root>/Kestavo/<product>/tmp/defaultpreset.pref; the name is inserted before ".pref"
    only for effect products, so this instrument ignores it. @thread any */
std::string GetDefaultPresetPath(const std::string& name);

/** <data root>/Kestavo/<product>: the writable per-user folder of this plug-in. @thread any */
std::string GetUserProductFolder();
} // namespace Kestavo::JuceKestavoLib
