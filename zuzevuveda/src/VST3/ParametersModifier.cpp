/*
 * Resolves parameter names to host ids once and keeps them in per-slot tables, so that later
 * lookups are plain array reads. FillInternalParamIds writes the id lists of a slot and, for slot
 * 0, its binding grid; FillMidiControllerBindings writes the grids of the other slots, which also
 * depend on the main instrument and on a MIDI configuration file. Both write to the table they are
 * given, so a set can be prepared while lookups read the other one. SwapSlotParamIds then
 * exchanges one slot between the two sets, and the getters read whichever set GetActiveTableSet
 * names.
 */
#include "VST3/ParametersModifier.h"

#include "CLog.h"
#include "Midi/MidiConfigManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "PathTools.h"
#include "Resources.h"
#include "Vocabulary/ProductTable.h"

#include <utility>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;

// Used here only to build the folder name of the last configuration candidate.
constexpr std::int32_t kMultiInstrumentId = 60;

// Turns a missing name into -1, the mark that Lookup and the binding grid test for.
std::int32_t FindId(std::int32_t instrumentId, std::uint32_t slot, std::string_view name)
{
    const auto id = GetParamIdByName(instrumentId, slot, name);
    return id ? static_cast<std::int32_t>(*id) : -1;
}

/** "Channel<n>_<name>" for columns 1 to 16, the name itself for column 0. */
std::string ColumnName(std::string_view name, std::uint32_t column)
{
    if (column == 0)
    {
        return std::string(name);
    }
    return "Channel" + std::to_string(column) + "_" + std::string(name);
}

// The slot is tested before ids[slot] is touched, and ids[0] gives the row length for every slot.
// An entry of -1 must be caught before the cast, which would turn it into a large id that looks
// valid.
template <typename Ids>
std::optional<ParamId> Lookup(const Ids& ids, std::uint32_t index, std::uint32_t slot)
{
    if (slot >= InternalParamIdTable::kSlotCount || index >= ids[0].size() ||
        ids[slot][index] == -1)
    {
        return std::nullopt;
    }
    return static_cast<ParamId>(ids[slot][index]);
}
} // namespace

ParametersModifier::ParametersModifier()
    : mTables{InternalParamIdTable(0), InternalParamIdTable(1)}
{
}

// Exchanges instead of copying, so the ids that were current remain in the alternate set and a
// second call brings them back. Each table is compared on its own, so one may be exchanged while
// another stays.
void ParametersModifier::SwapSlotParamIds(std::uint32_t slot, bool swap)
{
    if (!swap || slot >= InternalParamIdTable::kSlotCount)
    {
        return;
    }
    // The audio thread reads the current set's ids between blocks: a table that does not change
    // (the same instrument in both sets) is left untouched rather than written over.
    const auto exchange = [](auto& current, auto& alternate)
    {
        if (current != alternate)
        {
            std::swap(current, alternate);
        }
    };
    exchange(mTables[0].mGeneral[slot], mTables[1].mGeneral[slot]);
    exchange(mTables[0].mController[slot], mTables[1].mController[slot]);
    exchange(mTables[0].mSystem[slot], mTables[1].mSystem[slot]);
    // Compares cells field by field and stops at the first difference in either the id or the
    // presence flag.
    const auto sameGrid =
        [](const InternalParamIdTable::BindingGrid& a, const InternalParamIdTable::BindingGrid& b)
    {
        for (size_t row = 0; row < a.size(); ++row)
        {
            for (size_t column = 0; column < a[row].size(); ++column)
            {
                if (a[row][column].mId != b[row][column].mId ||
                    a[row][column].mPresent != b[row][column].mPresent)
                {
                    return false;
                }
            }
        }
        return true;
    };
    if (!sameGrid(mTables[0].mBindings[slot], mTables[1].mBindings[slot]))
    {
        std::swap(mTables[0].mBindings[slot], mTables[1].mBindings[slot]);
    }
}

void ParametersModifier::FillInternalParamIds(std::int32_t instrumentId,
                                              InternalParamIdTable& table, std::uint32_t slot)
{
    if (slot >= InternalParamIdTable::kSlotCount)
    {
        return;
    }
    if (instrumentId == 0)
    {
        table.mGeneral[slot].fill(-1);
        table.mController[slot].fill(-1);
        table.mSystem[slot].fill(-1);
        // Only slot 0's grid is cleared here, since this method does not write the grids of the
        // other slots in any case.
        if (slot == 0)
        {
            for (auto& row : table.mBindings[0])
            {
                row.fill({});
            }
        }
        return;
    }
    for (std::size_t i = 0; i < N::kGeneralCount; ++i)
    {
        table.mGeneral[slot][i] = FindId(instrumentId, slot, N::kGeneral[i]);
    }
    for (std::size_t i = 0; i < N::kControllerCount; ++i)
    {
        table.mController[slot][i] = FindId(instrumentId, slot, N::kController[i]);
    }
    for (std::size_t i = 0; i < N::kSystemCount; ++i)
    {
        table.mSystem[slot][i] = FindId(instrumentId, slot, N::kSystem[i]);
    }
    // The grids of the other slots are left to FillMidiControllerBindings, which in turn refuses
    // slot 0.
    if (slot != 0)
    {
        return;
    }
    for (std::size_t row = 0; row < N::kMidiControllerCount; ++row)
    {
        for (std::uint32_t column = 0; column < N::kMidiColumnCount; ++column)
        {
            const std::int32_t id =
                FindId(instrumentId, 0, ColumnName(N::kMidiController[row], column));
            // The flag repeats what the id says, because GetMidiControllerBinding tests mPresent
            // and not -1.
            table.mBindings[0][row][column] = {id, id != -1};
        }
    }
}

void ParametersModifier::FillMidiControllerBindings(std::int32_t mainInstrumentId,
                                                    std::int32_t slotInstrumentId,
                                                    InternalParamIdTable& table, std::uint32_t slot,
                                                    const std::string& instrumentName)
{
    if (slot == 0 || slot >= InternalParamIdTable::kSlotCount)
    {
        return;
    }
    const InstrumentParamDesc* slotSet = FindInstrumentParamDesc(slotInstrumentId);
    const InstrumentParamDesc* mainSet = FindInstrumentParamDesc(mainInstrumentId);

    // The slot instrument's MIDI configuration: the user's copy first, then the factory files.
    JuceKestavoLib::MidiConfigManager config;
    const std::string data = Resources::GetInstance().GetProgramDataPath();
    const std::string base = data + "/Kestavo/";
    const std::pair<std::string, bool> candidates[] = {
        {base + instrumentName + "/tmp/plugin.prefmidi.xml", false},
        {base + instrumentName + "/resources/plugin.prefmidi.xml", true},
        {base + JuceKestavoLib::GetInstrumentName(kMultiInstrumentId, true) + "/resources/" +
             instrumentName + "/resources/plugin.prefmidi.xml",
         true},
    };
    // Assignments in the file name their parameters; resolving them against the slot instrument
    // makes assignment.paramId below an index into that instrument, not a host id.
    const auto resolver = [slotInstrumentId](const std::string& name) -> std::int32_t
    {
        const auto index = GetParamValueIndexByName(slotInstrumentId, name);
        return index ? static_cast<std::int32_t>(*index) : -1;
    };
    for (const auto& [path, factory] : candidates)
    {
        // The first file that exists and loads ends the search; one that fails to load lets the
        // next candidate be tried. Without a data path the candidates would start at "/Kestavo/",
        // so none is opened.
        if (!data.empty() && PathExists(path) &&
            config.LoadMIDIConfigs(path, false, resolver, !factory))
        {
            break;
        }
    }
    // The selection has to come after loading and before the GetAssignment calls in the loop
    // below.
    config.SelectConfigForController(GetBindingControllerName());

    for (std::size_t row = 0; row < N::kMidiControllerCount; ++row)
    {
        for (std::uint32_t column = 0; column < N::kMidiColumnCount; ++column)
        {
            InternalParamIdTable::BindingCell& cell = table.mBindings[slot][row][column];
            // Reset first, because every continue below leaves the cell unbound and a binding of
            // the previous instrument must not survive.
            cell = {};
            const std::string name = ColumnName(N::kMidiController[row], column);
            if (slotSet != nullptr)
            {
                if (const auto index = slotSet->GetValueIndexByName(name))
                {
                    // A parameter of the same name in the slot instrument wins, and the MIDI
                    // configuration is not consulted for this cell. MakeVstParamId(slot, 0) is the
                    // slot's first id, to which the value index is added.
                    cell = {static_cast<std::int32_t>(MakeVstParamId(slot, 0) + *index), true};
                    continue;
                }
            }
            if (mainSet == nullptr)
            {
                continue;
            }
            const auto mainIndex = mainSet->GetValueIndexByName(name);
            if (!mainIndex)
            {
                continue;
            }
            // Works back from the main instrument's parameter to a controller number. Only the
            // first entry of each number is compared, so a parameter listed second under a number
            // does not match it, and the first matching number in table order is taken.
            std::optional<std::int32_t> controller;
            for (const auto& [number, entries] : mainSet->GetControllerTable())
            {
                if (!entries.empty() && entries.front() == *mainIndex)
                {
                    controller = number;
                    break;
                }
            }
            if (!controller)
            {
                continue;
            }
            const JuceKestavoLib::MidiAssignmentInfo assignment =
                config.GetAssignment(*controller, 0, false);
            // The index comes from a file, so it is checked against the slot instrument's range
            // before an id is built from it; a rejected index leaves the cell unbound.
            if (!assignment.found || assignment.paramId < 0 ||
                IsParamIndexOutOfRange(slotInstrumentId,
                                       static_cast<std::uint32_t>(assignment.paramId), true))
            {
                continue;
            }
            cell = {static_cast<std::int32_t>(MakeVstParamId(slot, 0)) + assignment.paramId, true};
        }
    }
}

// Reads the set chosen at the moment of the call, so the same index and slot can give different
// ids on threads for which GetActiveTableSet answers differently.
std::optional<ParamId> ParametersModifier::GetInternalParamId(std::uint32_t index,
                                                              std::uint32_t slot) const
{
    return Lookup(ActiveTable().mGeneral, index, slot);
}

std::optional<ParamId> ParametersModifier::GetControllerParamId(std::uint32_t index,
                                                                std::uint32_t slot) const
{
    return Lookup(ActiveTable().mController, index, slot);
}

std::optional<ParamId> ParametersModifier::GetSystemParamId(std::uint32_t index,
                                                            std::uint32_t slot) const
{
    return Lookup(ActiveTable().mSystem, index, slot);
}

std::optional<ParamId> ParametersModifier::GetMidiControllerBinding(std::uint32_t slot,
                                                                    std::uint32_t controller,
                                                                    std::uint32_t column) const
{
    // All three indexes are checked before the grid is read, so a caller may pass values out of
    // range and gets no binding.
    if (slot >= InternalParamIdTable::kSlotCount || controller >= N::kMidiControllerCount ||
        column >= N::kMidiColumnCount)
    {
        return std::nullopt;
    }
    const InternalParamIdTable::BindingCell& cell =
        ActiveTable().mBindings[slot][controller][column];
    if (!cell.mPresent)
    {
        return std::nullopt;
    }
    return static_cast<ParamId>(cell.mId);
}
} // namespace Kestavo::ZuzevuvEda
