#pragma once

#include <string>

namespace Kestavo::JuceKestavoLib
{
/** The folder of user presets, under the writable per-user product folder
    (<data root>/Kestavo/<product>/preset), or <data root>/Kestavo/Presets when only that one
    exists; the first is created when neither exists. A creation error, or an unknown data root,
    is thrown to the caller.
    @thread message */
std::string GetUserPresetsFolder();

/** The user presets folder as GetUserPresetsFolder finds it, without creating it or logging;
    empty when no data root is known. @thread any */
std::string FindUserPresetsFolder();

/** The factory presets the plug-in ships in its bundle: the resources folder's "presets"; empty
    when no resources folder is known. Read-only: nothing below it is ever written.
    @thread any */
std::string GetShippedPresetsRoot();

/** <data root>/Kestavo/<product>/tmp/defaultpreset.pref; the name is inserted before ".pref"
    only for effect products, so this instrument ignores it. Empty when no data root is known.
    @thread any */
std::string GetDefaultPresetPath(const std::string& name);

/** <data root>/Kestavo/<product> without a trailing separator: the writable per-user folder of
    this plug-in, as Resources knows it. @thread any */
std::string GetUserProductFolder();
} // namespace Kestavo::JuceKestavoLib
