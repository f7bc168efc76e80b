// Part and slot conversions of PresetData: moving single presets in and out of the two slots of
// the host product's multi presets.

#include "Preset/PresetData.h"
#include "Preset/PresetLog.h"
#include "Preset/PresetMappingValue.h"
#include "Preset/PresetPartNames.h"
#include "Preset/PresetProducts.h"
#include "Vocabulary/InstrumentVariationTable.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{

namespace
{

// Converts presets between the single form, with plain parameter names, and the host form, where
// the names of a slot start with "_Slot1_" or "_Slot2_". In the host form children[slot - 1] holds
// the identity of the part, childParts[slot - 1] the identities of that part's own parts, and the
// part members of id repeat the instrument, variation and version. A slot conversion has to move
// these together with both parameter maps. The slot conversions run their checks before the first
// change, so a refused call leaves the preset as it was. The later functions build identities and
// refresh values derived from children or parameters.
constexpr std::int32_t kHostProduct = 60;
constexpr std::int32_t kEarlierHostProduct = 1;
constexpr std::int32_t kOtherTwoPartProduct = 50;
constexpr std::string_view kHardwareMapped = "__HW_Mapped__";
// Slot 2 numbers its hardware controls this much higher than a single preset.
constexpr std::int32_t kSlot2HardwareOffset = 20;

// Extraction, slot removal and the metadata refresh accept these three products; replacing a slot
// and the default effect selectors demand kHostProduct itself.
bool IsTwoPartHost(std::int32_t instrumentId)
{
    return instrumentId == kEarlierHostProduct || instrumentId == kOtherTwoPartProduct ||
           instrumentId == kHostProduct;
}

// The closing underscore keeps slot 1 from matching names of a slot 10.
std::string SlotPrefix(unsigned slot)
{
    return "_Slot" + std::to_string(slot) + "_";
}

bool StartsWith(const std::string& text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

template <typename Map> void RemoveWithPrefix(Map& map, const std::string& prefix)
{
    for (auto it = map.begin(); it != map.end();)
    {
        // erase returns the following iterator, so the loop must not advance again after a
        // removal.
        it = StartsWith(it->first, prefix) ? map.erase(it) : std::next(it);
    }
}

/// The host product's version number as text, stamped into presets written into a slot.
std::string HostVersionText()
{
    PRESET_LOG_AT(LogLevel::Error, "VERSION_STRING not defined !");
    const ProductRow* host = ProductTable::Current().Find(kHostProduct);
    // A product table without a row for the host gives the text "0".
    return std::to_string(host != nullptr ? host->version : 0);
}

// Keeps the summary in id in step with children; a slot other than 1 or 2 changes nothing.
void SetPartMembers(PresetDataId& id, unsigned slot, const PresetDataId& part)
{
    if (slot == 1)
    {
        id.instrumentPart1 = part.instrumentId;
        id.variationIndexPart1 = part.variationIndex;
        id.instrumentVersionPart1 = part.instrumentVersion;
    }
    else if (slot == 2)
    {
        id.instrumentPart2 = part.instrumentId;
        id.variationIndexPart2 = part.variationIndex;
        id.instrumentVersionPart2 = part.instrumentVersion;
    }
}

/** Slots 1 and 2 of a two-part preset take a part; slot 0 and higher ones are refused with a
    log line naming the preset. */
bool IsPartSlot(unsigned slot, const PresetDataId& id)
{
    if (slot == 0)
    {
        PRESET_LOG(LogLevel::Info, "Cannot load a preset on slot 0 ", id.ToString());
        return false;
    }
    if (slot > 2)
    {
        PRESET_LOG_AT(LogLevel::Error, "Cannot convert on slot bigger than 2 (calvenor slots nb)",
                      id.ToString());
        return false;
    }
    return true;
}
} // namespace

// Wraps the whole preset into one slot of a new host preset. Name, pack and the other members of
// id not set here stay those of the single, and the other slot gets a default identity.
bool PresetData::ConvertPresetToCalvenorSlot(unsigned slot, std::int32_t mode)
{
    if (!IsPartSlot(slot, id))
    {
        return false;
    }

    // Copied before id is turned into the host's identity, because the child must describe the
    // single as it was.
    const PresetDataId single = id;
    // The single's own parts move one level down: its children become childParts of the slot. They
    // have to be taken out before assign replaces the vector.
    std::vector<PresetDataId> singleChildren = std::move(children);
    children.assign(2, PresetDataId{});
    childParts.assign(2, {});
    children[slot - 1] = single;
    childParts[slot - 1] = std::move(singleChildren);

    SetPartMembers(id, slot, single);
    id.instrumentId = kHostProduct;
    id.mode = mode;
    id.instrumentVersion = HostVersionText();

    const std::string prefix = SlotPrefix(slot);
    // Keys of a map cannot be changed in place, so the renamed entries go into a new map: "Cutoff"
    // becomes "_Slot2_Cutoff" for slot 2.
    std::map<std::string, float> slotParameters;
    for (const auto& [name, value] : parameters)
    {
        slotParameters.emplace(prefix + name, value);
    }
    parameters = std::move(slotParameters);

    std::map<std::string, std::string> slotStrings;
    for (const auto& [name, value] : stringParameters)
    {
        if (slot == 2 && StartsWith(name, kHardwareMapped))
        {
            const std::optional<std::int32_t> index = PresetMappingValue::Read(value);
            if (!index)
            {
                continue; // too short to hold a control index: dropped
            }
            // Control 3 of a single is stored as 23 in slot 2. Slot 1 keeps its numbers and takes
            // the general path below.
            slotStrings.emplace(prefix + name,
                                PresetMappingValue::Write(*index + kSlot2HardwareOffset));
            continue;
        }
        slotStrings.emplace(prefix + name, value);
    }
    stringParameters = std::move(slotStrings);
    return true;
}

// Reverses ConvertPresetToCalvenorSlot for one slot. The other slot and the host-level entries are
// lost, so a caller who needs them must work on a copy.
bool PresetData::ConvertCalvenorSlotToPluginSingle(unsigned slot, bool keepName)
{
    if (slot == 0)
    {
        PRESET_LOG(LogLevel::Info, "Cannot convert slot 0 (Not supported) - ", id.ToString());
        return false;
    }
    if (!IsTwoPartHost(id.instrumentId))
    {
        PRESET_LOG_AT(LogLevel::Error, "Can convert ONLY calvenor - ", id.ToString());
        return false;
    }
    // A host preset in single mode has its one part in slot 1.
    if (id.mode == PresetDataId::eMode_Single && slot != 1)
    {
        PRESET_LOG_AT(LogLevel::Error, "Cannot convert slot ", slot,
                      " as the current slot is a Single - ", id.ToString());
        return false;
    }
    // Guards the access to children[slot - 1] below; slot is at least 1 by now.
    if (children.size() < slot)
    {
        PRESET_LOG_AT(LogLevel::Error, "Trying to extract slot ", slot,
                      " to single when preset only has ", children.size(), " children - ",
                      id.ToString());
        return false;
    }

    // Decided and copied while id is still the host's, since the next step overwrites it. When
    // IsCompleteHostMulti holds, the part keeps its own name and pack even if keepName is set.
    const bool rememberName = keepName && !IsCompleteHostMulti(id);
    const std::string name = rememberName ? id.name : std::string();
    const std::string pack = rememberName ? id.pack : std::string();

    id = children[slot - 1];
    // childParts may be shorter than children; the part then has no parts of its own. The list is
    // moved out before both vectors are replaced.
    std::vector<PresetDataId> partChildren =
        childParts.size() >= slot ? std::move(childParts[slot - 1]) : std::vector<PresetDataId>{};
    children = std::move(partChildren);
    childParts.clear();
    // Gives each child an empty entry, so that both vectors have the same length again.
    childParts.resize(children.size());
    // An empty name or pack of the host does not erase that of the part.
    if (!name.empty())
    {
        id.name = name;
    }
    if (!pack.empty())
    {
        id.pack = pack;
    }

    const std::string prefix = SlotPrefix(slot);
    std::map<std::string, float> singleParameters;
    for (const auto& [fullName, value] : parameters)
    {
        // Host-level names such as "FX1_SELECTOR" do not carry the prefix and are dropped here.
        if (StartsWith(fullName, prefix))
        {
            singleParameters.emplace(fullName.substr(prefix.size()), value);
        }
    }
    parameters = std::move(singleParameters);

    std::map<std::string, std::string> singleStrings;
    for (const auto& [fullName, value] : stringParameters)
    {
        if (!StartsWith(fullName, prefix))
        {
            continue;
        }
        std::string shortName = fullName.substr(prefix.size());
        std::string newValue = value;
        if (slot == 2 && StartsWith(shortName, kHardwareMapped))
        {
            const std::optional<std::int32_t> index = PresetMappingValue::Read(value);
            // Takes 23 back to 3. A value of -1 is not shifted, and an unreadable one is copied as
            // it stands, whereas the conversion into slot 2 drops it.
            if (index && *index != -1)
            {
                newValue = PresetMappingValue::Write(*index - kSlot2HardwareOffset);
            }
        }
        singleStrings.emplace(std::move(shortName), std::move(newValue));
    }
    stringParameters = std::move(singleStrings);
    return true;
}

// Swaps the content of one slot and keeps the other slot and the host-level parameters. This
// preset must be the host product and the source must not be, so the two cannot be the same object
// and clearing the slot cannot empty the source.
bool PresetData::ReplaceCalvenorSlotWithPluginSingle(const PresetData& source, unsigned slot)
{
    if (!IsPartSlot(slot, id))
    {
        return false;
    }
    if (id.instrumentId != kHostProduct)
    {
        PRESET_LOG_AT(LogLevel::Error,
                      "Cannot replace a slot in a preset that is not an calvenor preset.",
                      id.ToString());
        return false;
    }
    if (source.id.instrumentId == kHostProduct)
    {
        PRESET_LOG_AT(LogLevel::Error,
                      "Must replace an calvenor slot with a single instrument preset data source.",
                      id.ToString());
        return false;
    }
    if (id.mode != PresetDataId::eMode_Multi)
    {
        PRESET_LOG_AT(LogLevel::Error, "Calvenor presets must have eMode_Multi.", id.ToString());
        return false;
    }

    // Growing the vectors keeps entries already present; both need two before the slot is written.
    if (children.size() < 2)
    {
        children.resize(2);
    }
    if (childParts.size() < 2)
    {
        childParts.resize(2);
    }
    children[slot - 1] = source.id;
    childParts[slot - 1] = source.children;
    SetPartMembers(id, slot, source.id);
    id.instrumentVersion = HostVersionText();

    const std::string prefix = SlotPrefix(slot);
    // Old entries go first, or parameters that the source lacks would survive from the previous
    // part.
    RemoveWithPrefix(parameters, prefix);
    RemoveWithPrefix(stringParameters, prefix);
    for (const auto& [name, value] : source.parameters)
    {
        parameters[prefix + name] = value;
    }
    for (const auto& [name, value] : source.stringParameters)
    {
        stringParameters[prefix + name] = value;
    }
    return true;
}

// Empties a slot without shifting the others.
bool PresetData::RemoveSlot(unsigned slot)
{
    if (slot == 0)
    {
        PRESET_LOG_AT(LogLevel::Error, "This preset is a Single - cannot remove slot - ",
                      id.ToString());
        return false;
    }
    if (!IsTwoPartHost(id.instrumentId))
    {
        PRESET_LOG_AT(LogLevel::Error, "Can remove slot ONLY on calvenor - ", id.ToString());
        return false;
    }
    if (children.size() < slot)
    {
        PRESET_LOG_AT(LogLevel::Error, "Trying to remove slot ", slot, " when preset only has ",
                      children.size(), " children - ", id.ToString());
        return false;
    }

    if (slot == 1)
    {
        id.instrumentPart1 = 0;
        id.variationIndexPart1 = -1;
        id.instrumentVersionPart1.clear();
    }
    else if (slot == 2)
    {
        id.instrumentPart2 = 0;
        id.variationIndexPart2 = -1;
        id.instrumentVersionPart2.clear();
    }
    // Reset and not erased: erasing slot 1 would move slot 2 to its index, while its parameters
    // still say "_Slot2_". UpgradePart skips a child with instrument 0.
    children[slot - 1] = PresetDataId{};
    if (childParts.size() >= slot)
    {
        childParts[slot - 1].clear();
    }
    const std::string prefix = SlotPrefix(slot);
    RemoveWithPrefix(parameters, prefix);
    RemoveWithPrefix(stringParameters, prefix);
    return true;
}

// Renames the entries of one child to those of another. Entries without the source prefix,
// including the destination's former ones, are dropped; id and children stay unchanged.
bool PresetData::ConvertPresetChildXToChildY(std::int32_t sourceChild,
                                             std::int32_t destinationChild)
{
    if (sourceChild == destinationChild)
    {
        PRESET_LOG(LogLevel::Info, "Do not convert when src and dest are identical");
        return false;
    }
    // Serves only as a test: an empty name for part 0 means that the product has no part names to
    // convert between.
    const std::string partZeroPrefix = BuildPartSlotName(0, id.instrumentId).first;
    if (partZeroPrefix.empty() || sourceChild < 0 || destinationChild < 0)
    {
        PRESET_LOG_AT(LogLevel::Error, "Cannot convert slot when no instrument specified - ",
                      id.ToString());
        return false;
    }
    // Children count from 0 and parts from 1, so child 0 is part 1.
    const std::string sourcePrefix = BuildPartSlotName(sourceChild + 1, id.instrumentId).first;
    const std::string destinationPrefix =
        BuildPartSlotName(destinationChild + 1, id.instrumentId).first;

    std::map<std::string, float> moved;
    for (const auto& [name, value] : parameters)
    {
        if (StartsWith(name, sourcePrefix))
        {
            moved.emplace(destinationPrefix + name.substr(sourcePrefix.size()), value);
        }
    }
    std::map<std::string, std::string> movedStrings;
    for (const auto& [name, value] : stringParameters)
    {
        if (StartsWith(name, sourcePrefix))
        {
            movedStrings.emplace(destinationPrefix + name.substr(sourcePrefix.size()), value);
        }
    }
    parameters = std::move(moved);
    stringParameters = std::move(movedStrings);
    return true;
}

// Builds an identity and its part lists without parameters; result starts with empty maps that the
// caller has to fill. A nonzero part replaces that child, part 0 replaces the whole identity.
PresetData PresetData::BuildForPart(const PresetDataId& identity, const PresetData& current,
                                    unsigned part, std::int32_t instrumentId)
{
    PresetData result;
    result.id = current.id;
    result.children = current.children;
    result.childParts = current.childParts;

    if (part != 0)
    {
        // A host preset in single mode is described by its one part, so its id is rebuilt from the
        // part's identity and then marked as the host.
        if (current.id.mode == PresetDataId::eMode_Single)
        {
            result.id = identity;
            result.id.instrumentPart1 = identity.instrumentId;
            result.id.instrumentVersionPart1 = identity.instrumentVersion;
            result.id.instrumentId = kHostProduct;
            // result.id is already a copy of identity, so this is the host version recorded there.
            result.id.instrumentVersion = result.id.calvenorVersionLast;
            result.id.mode = PresetDataId::eMode_Single;
        }
        // Parts count from 1, so part 3 of a preset with two children throws instead of writing
        // past the end.
        if (part > result.children.size())
        {
            throw std::out_of_range("BuildForPart: part " + std::to_string(part) + " beyond the " +
                                    std::to_string(result.children.size()) +
                                    " children of the current preset");
        }
        result.children[part - 1] = identity;
    }
    else
    {
        result.id = identity;
        result.id.instrumentId = instrumentId;
        // Set before the mode test below, so that this product gets its part entries.
        if (instrumentId == 26)
        {
            result.id.mode = PresetDataId::eMode_Multi;
        }
        const std::int32_t count = GetPartCount(instrumentId);
        if (count != 0 && result.id.mode == PresetDataId::eMode_Multi)
        {
            result.children.resize(static_cast<size_t>(count));
            result.childParts.resize(static_cast<size_t>(count));
            // Parts of these products are the same instrument in single mode. Host slots may hold
            // different instruments, so their children are left alone.
            if (instrumentId != kHostProduct)
            {
                for (PresetDataId& child : result.children)
                {
                    child.mode = PresetDataId::eMode_Single;
                    child.instrumentId = result.id.instrumentId;
                }
            }
        }
    }
    result.id.partFlag1 = false;
    result.id.partFlag2 = false;
    return result;
}

// Refreshes the part members of id from the part getters. For other products it returns false and
// leaves the members untouched.
bool PresetData::UpdatePartMetadata()
{
    if (!IsTwoPartHost(id.instrumentId))
    {
        return false;
    }
    id.instrumentPart1 = GetInstrumentOfPart(1);
    id.variationIndexPart1 = GetVariationOfPart(1);
    id.instrumentVersionPart1 = GetInstrumentVersionOfPart(1);
    id.instrumentPart2 = GetInstrumentOfPart(2);
    id.variationIndexPart2 = GetVariationOfPart(2);
    id.instrumentVersionPart2 = GetInstrumentVersionOfPart(2);
    return true;
}

bool PresetData::UpdateVariationIndex()
{
    // Zero is the result for a product without a variation table, and also what remains when the
    // parameter is missing and the function returns false.
    id.variationIndex = 0;
    if (const InstrumentVariation* variation = InstrumentVariationTable::Find(id.instrumentId))
    {
        const auto value = parameters.find(variation->parameterName);
        if (value == parameters.end())
        {
            return false;
        }
        id.variationIndex = InstrumentVariationTable::IndexFromValue(
            variation->variationNames.size(), value->second);
    }
    // This product's mode follows its variation: 0 is single, others are multi. A missing
    // variation parameter returns earlier and leaves the mode as it was.
    if (id.instrumentId == 7)
    {
        id.mode = id.variationIndex != 0 ? PresetDataId::eMode_Multi : PresetDataId::eMode_Single;
    }
    return true;
}

// Chooses both selectors from the instrument in slot 1 and overwrites stored ones. Positions are
// twelfths: the starting values are 5/12 for the first effect and 7/12 for the second.
bool PresetData::SetDefaultFxSelectors()
{
    if (children.empty() || id.instrumentId != kHostProduct)
    {
        return false;
    }
    int steps = 7;
    float first = 0.4166667f;
    switch (children.front().instrumentId)
    {
        // An empty first slot puts both selectors at 0.
        case 0:
            steps = 0;
            first = 0.0f;
            break;
        case 9:
        case 12:
        case 23:
        case 88:
            steps = 4;
            first = 0.5f;
            break;
        case 11:
        case 14:
        case 18:
        case 38:
        case 57:
        case 87:
        case 98:
        case 103:
            steps = 7;
            first = 0.33333334f;
            break;
        // Changes the second effect alone; the first keeps 5/12.
        case 13:
        case 27:
        case 36:
            steps = 4;
            break;
        case 17:
        case 59:
            steps = 6;
            break;
        default:
            break;
    }
    parameters["FX1_SELECTOR"] = first;
    // The factor is 1/12, so 4 steps give about 0.333 and 7 about 0.583.
    parameters["FX2_SELECTOR"] = static_cast<float>(steps) * 0.083333336f;
    return true;
}

} // namespace Kestavo::JuceKestavoLib
