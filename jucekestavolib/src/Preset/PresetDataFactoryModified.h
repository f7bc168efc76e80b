#pragma once

namespace Kestavo::JuceKestavoLib
{
/** Content of a factory preset's ".info" side file: its favourite mark. */
struct PresetDataFactoryModified
{
    static constexpr unsigned kClassVersion = 7;

    bool isFavorite = false;
};
} // namespace Kestavo::JuceKestavoLib
