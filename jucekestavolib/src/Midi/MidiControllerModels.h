#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/**
 * The hardware controller models a MIDI configuration can be remembered for, and the factory
 * layouts (the factory configurations named after a family of keyboards).
 * @thread any
 */
class MidiControllerModels
{
public:
    static constexpr size_t kNbModels = 16;
    static constexpr size_t kNbLayouts = 3;

    static const std::array<std::string_view, kNbModels>& GetModelNames();

    static const std::array<std::string_view, kNbLayouts>& GetLayoutNames();

    /**
     * Index of the model of that name; 0 for an empty name, and 0 with an error logged ("midi")
     * for a name that is not in the table.
     */
    static int32_t GetControllerModelIndex(std::string_view name);

    /** Index of the first layout whose name is contained in `name`; 0 when none is. */
    static int32_t GetControllerLayoutIndex(std::string_view name);
};
} // namespace Kestavo::JuceKestavoLib
