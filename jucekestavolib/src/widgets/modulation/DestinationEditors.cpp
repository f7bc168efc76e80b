/*
 * Works out which destinations a source modulates, for two parameter layouts: slots that each
 * select their source, and a matrix with one amount per source and destination. Create reads the
 * "param" titles and ids and passes them to the constructor, which builds the editor base before
 * the parameter controller. From then on the editor can be asked for the rows of a source and for
 * its on/off parameter; both answers are parameter ids, with -1 where there is none. An amount
 * exactly at the neutral value counts as no modulation in both layouts.
 */
#include "widgets/modulation/DestinationEditors.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/modulation/ModulationCommon.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using ModulationCommon::kNeutralAmount;
} // namespace

// Bases are built in the order the class lists them, so the editor base is complete before the
// counts and the slot limit are passed on to the controller. Swapping the two bases in the class
// would pass them on too early.
DestinationEditorWithSlots::DestinationEditorWithSlots(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared,
                                                       const std::vector<std::string>& titles,
                                                       const std::vector<int32_t>& ids)
    : DestinationEditorBase(node, name, shared)
    , ModulationSlotsParamController(shared.GetParameterControllerGenerator(), this, titles, ids,
                                     ModulationEditorAttributes::mNbDest,
                                     ModulationEditorAttributes::mNbSrc,
                                     ModulationEditorAttributes::mSrcLimit)
{
}

DestinationEditorWithSlots::~DestinationEditorWithSlots() = default;

std::unique_ptr<DestinationEditorWithSlots>
DestinationEditorWithSlots::Create(const XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    return std::make_unique<DestinationEditorWithSlots>(node, name, shared, params.mTitles,
                                                        params.mIds);
}

// Works in two passes: the first rebuilds mActiveModulations for all sources, the second turns the
// entries of the requested source into rows. The list is a member, so after the call it still
// describes the other sources too.
std::vector<DestinationModulationRow>
DestinationEditorWithSlots::GetModulationsOfSource(int32_t source)
{
    const uint32_t destinations = ModulationSlotsParamController::mNbDest;
    mActiveModulations.clear();
    for (uint32_t k = 0; k < destinations; ++k)
    {
        for (uint32_t j = 0; j < ModulationSlotsParamController::mSrcLimit; ++j)
        {
            const int32_t selector = EntryId(SlotEntry(k, j, 1));
            const int32_t amount = EntryId(SlotEntry(k, j, 0));
            // A slot needs both parameters; one without a selector or an amount is passed over
            // before either controller is fetched.
            if (selector == -1 || amount == -1)
            {
                continue;
            }
            // Item 0 of the selector means no source, so items run one ahead of source indexes:
            // item 3 is stored as source 2.
            const size_t item = GetController(selector).GetItemIndex();
            if (item != 0 && GetController(amount).GetValue() != kNeutralAmount)
            {
                mActiveModulations.push_back({static_cast<int32_t>(item) - 1,
                                              static_cast<int32_t>(k), static_cast<int32_t>(j)});
            }
        }
    }
    std::vector<DestinationModulationRow> rows;
    for (const ActiveModulation& modulation : mActiveModulations)
    {
        if (modulation.mSource != source)
        {
            continue;
        }
        const auto k = static_cast<uint32_t>(modulation.mDest);
        const auto j = static_cast<uint32_t>(modulation.mSlot);
        DestinationModulationRow row;
        row.mAmountParamId = EntryId(SlotEntry(k, j, 0));
        row.mActivationParamId = mActivated ? EntryId(SlotEntry(k, j, 2)) : -1;
        row.mDestIndex = modulation.mDest;
        // A destination without a name still gets a row, under its zero-based index: with four
        // names, k = 4 reads "Dest 4". The matrix editor leaves such a destination out instead.
        row.mDestName = k < mDestNames.size() ? mDestNames[k] : "Dest " + std::to_string(k);
        rows.push_back(row);
    }
    return rows;
}

int32_t DestinationEditorWithSlots::GetSourceActivatedParamId(int32_t source)
{
    if (!mActivated || source < 0 ||
        static_cast<uint32_t>(source) >= ModulationSlotsParamController::mNbSrc)
    {
        return -1;
    }
    // The source switches occupy the first entries, one per source, so the source index is itself
    // the entry position.
    return EntryId(static_cast<size_t>(source));
}

DestinationEditorWithMatrix::DestinationEditorWithMatrix(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared,
                                                         const std::vector<std::string>& titles,
                                                         const std::vector<int32_t>& ids)
    : DestinationEditorBase(node, name, shared)
    , ModulationMatrixParamController(shared.GetParameterControllerGenerator(), this, titles, ids,
                                      ModulationEditorAttributes::mNbDest,
                                      ModulationEditorAttributes::mNbSrc)
{
    // Every refresh reads the amounts through this entry.
    CheckRequiredParam(kFirstAmount);
    const int32_t names = EntryId(kDestNames);
    // The names parameter is optional. When it is there, its item names replace the list read from
    // "dest-names", and their number decides how many destinations can appear as rows.
    if (names != -1)
    {
        mDestNames = GetController(names).GetItemNames();
    }
}

DestinationEditorWithMatrix::~DestinationEditorWithMatrix() = default;

std::unique_ptr<DestinationEditorWithMatrix>
DestinationEditorWithMatrix::Create(const XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    return std::make_unique<DestinationEditorWithMatrix>(node, name, shared, params.mTitles,
                                                         params.mIds);
}

void DestinationEditorWithMatrix::SetAttributes(const XmlNode* node, const XmlNode* style,
                                                DeclarativeUI::SShared& shared)
{
    DestinationEditorBase::SetAttributes(node, style, shared);
    // The test for existing flags makes a repeated call harmless: the flags set so far survive and
    // "HideDest" is registered once.
    if (!ReadBoolAttribute("allow-hiding-dests", node, style, false, shared.GetDoubleConstants()) ||
        !mHiddenFlags.empty())
    {
        return;
    }
    mHiddenFlags.assign(ModulationMatrixParamController::mNbDest, 0);
    RegisterSlot<void(int, int)>("HideDest", [this](int destination, int hidden)
                                 { HideDest(destination, hidden); });
}

void DestinationEditorWithMatrix::HideDest(int destination, int hidden)
{
    // A negative destination becomes a very large unsigned number and fails the same test as one
    // past the end. While hiding is not allowed the list is empty, so the test refuses every
    // index.
    if (static_cast<uint32_t>(destination) < mHiddenFlags.size())
    {
        mHiddenFlags[static_cast<size_t>(destination)] = static_cast<uint8_t>(hidden & 0xFF);
    }
}

std::vector<DestinationModulationRow>
DestinationEditorWithMatrix::GetModulationsOfSource(int32_t source)
{
    std::vector<DestinationModulationRow> rows;
    const int32_t firstAmount = EntryId(kFirstAmount);
    const int32_t firstActivated = EntryId(kFirstActivated);
    if (source < 0 || static_cast<uint32_t>(source) >= ModulationMatrixParamController::mNbSrc)
    {
        GetParamId(firstAmount, static_cast<uint32_t>(source), 0); // logs the refusal
        return rows;
    }
    const auto s = static_cast<uint32_t>(source);
    for (uint32_t i = 0; i < ModulationMatrixParamController::mNbDest; ++i)
    {
        // The flags are either empty or one per destination, so a non-empty list can be indexed
        // with i directly.
        if (!mHiddenFlags.empty() && mHiddenFlags[i] != 0)
        {
            continue;
        }
        const int32_t amount = GetParamId(firstAmount, s, i);
        if (amount == -1)
        {
            continue;
        }
        // Without a first activation parameter there is no id to count from, so the row is
        // reported without a switch.
        const int32_t activation = firstActivated != -1 ? GetParamId(firstActivated, s, i) : -1;
        if (ReadParamValue(amount) != kNeutralAmount && i < mDestNames.size())
        {
            rows.push_back({amount, activation, static_cast<int32_t>(i), mDestNames[i], -1, -1});
        }
    }
    return rows;
}

// Source switches have consecutive ids: with the first at 120, source 3 gives 123. The sum is made
// in 64 bits because a first id near the int limit would overflow; a result beyond int32_t is
// reported as -1.
int32_t DestinationEditorWithMatrix::GetSourceActivatedParamId(int32_t source)
{
    const int32_t first = EntryId(kFirstSourceActivated);
    if (first == -1 || source < 0)
    {
        return -1;
    }
    const int64_t id = int64_t{first} + source;
    return id > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(id);
}
} // namespace Kestavo::JuceKestavoLib
