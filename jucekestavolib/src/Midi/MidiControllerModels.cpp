/*
 * Turns keyboard names into table indices, so that a selection can be stored as a number. The two
 * lookups match differently: a model must match exactly, while a layout only has to occur within
 * the given name.
 */
#include "Midi/MidiControllerModels.h"

#include "Midi/MidiLog.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The position in this table is the index handed to callers, so moving or inserting a name changes
// what an index kept elsewhere refers to.
constexpr std::array<std::string_view, MidiControllerModels::kNbModels> kModelNames = {
    "Generic MIDI Controller",
    "Generic 9 Knobs",
    "Generic 9 Knobs + 9 Faders",
    "Brellis",
    "Morquell VST",
    "Tessaro mk3",
    "Tessaro mkII",
    "Tessaro",
    "Tessaro Essential mk3",
    "Tessaro Essential",
    "Pellino 3",
    "Pellino mkII",
    "Pellino",
    "Ruvelo",
    "Dorvane",
    "Quenmark",
};

constexpr std::array<std::string_view, MidiControllerModels::kNbLayouts> kLayoutNames = {
    "Generic",
    "Pellino 3",
    "Tessaro",
};
} // namespace

const std::array<std::string_view, MidiControllerModels::kNbModels>&
MidiControllerModels::GetModelNames()
{
    return kModelNames;
}

const std::array<std::string_view, MidiControllerModels::kNbLayouts>&
MidiControllerModels::GetLayoutNames()
{
    return kLayoutNames;
}

int32_t MidiControllerModels::GetControllerModelIndex(std::string_view name)
{
    if (name.empty())
    {
        return 0;
    }
    for (size_t i = 0; i < kModelNames.size(); ++i)
    {
        if (kModelNames[i] == name)
        {
            return static_cast<int32_t>(i);
        }
    }
    KESTAVO_MIDI_LOG("midi", LogLevel::Error, "Unknown midi controller name required ", name);
    return 0;
}

int32_t MidiControllerModels::GetControllerLayoutIndex(std::string_view name)
{
    for (size_t i = 0; i < kLayoutNames.size(); ++i)
    {
        // "Tessaro Essential mk3" contains "Tessaro" and gives 2, while "Pellino mkII" does not
        // contain "Pellino 3" and falls through to 0, the generic layout.
        if (name.find(kLayoutNames[i]) != std::string_view::npos)
        {
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}
} // namespace Kestavo::JuceKestavoLib
