/*
 * Reads and writes the modulations shown by the source editor popup through two parameter layouts.
 * In the slot layout each destination has a fixed number of slots, each a source selector plus an
 * amount, and creating a modulation means finding a slot that is not in use. In the matrix layout
 * every source and destination pair has its own parameters, whose ids are computed from the first
 * id of each block. Both treat selector item 0 as no source and an amount at kNeutralAmount as no
 * modulation, so removing writes those values back. Missing parameters carry the id -1 and read as
 * these same empty values, which lets most callers skip a check.
 */
#include "widgets/modulation/SourceEditors.h"

#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "widgets/modulation/ModulationCommon.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using ModulationCommon::kNeutralAmount;
/** A new modulation's amount and a new sidechain's amount. */
constexpr float kNewAmount = 0.625f;
constexpr float kNewSidechainAmount = 0.75f;

/** Item s + 1 of a selector of S + 1 items, normalized; 0 without sources. */
float SelectorValue(uint32_t source, uint32_t sourceCount)
{
    // Item 0 is kept for "no source", hence the + 1. With 8 sources, source 2 gives 3 / 8 = 0.375
    // and the last one, 7, gives exactly 1. The source is not checked against the count, so a
    // larger one yields a value above 1.
    return sourceCount == 0 ? 0.0f
                            : static_cast<float>(source + 1) / static_cast<float>(sourceCount);
}
} // namespace

// Slots.

SourceEditorWithSlots::SourceEditorWithSlots(const XmlNode* node, const std::string& name,
                                             DeclarativeUI::SShared& shared,
                                             const std::vector<std::string>& titles,
                                             const std::vector<int32_t>& ids)
    : SourceEditorBase(node, name, shared)
    , ModulationSlotsParamController(shared.GetParameterControllerGenerator(), this, titles, ids,
                                     ModulationEditorAttributes::mNbDest,
                                     ModulationEditorAttributes::mNbSrc,
                                     ModulationEditorAttributes::mSrcLimit)
{
}

SourceEditorWithSlots::~SourceEditorWithSlots() = default;

std::unique_ptr<SourceEditorWithSlots> SourceEditorWithSlots::Create(const XmlNode* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    // The titles and ids have to be read before construction, because the parameter base class
    // takes them in its constructor.
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    return std::make_unique<SourceEditorWithSlots>(node, name, shared, params.mTitles, params.mIds);
}

// An unbound entry reads as neutral, that is, as no modulation.
float SourceEditorWithSlots::ValueOf(int32_t id)
{
    return id == -1 ? kNeutralAmount : GetController(id).GetValue();
}

// An unbound entry reads as item 0, that is, as no source.
size_t SourceEditorWithSlots::ItemOf(int32_t id)
{
    return id == -1 ? 0 : GetController(id).GetItemIndex();
}

// Walks the destination's slots in order, so the knobs follow slot order and not source order. The
// entries carry no activation parameter and no sidechain.
std::vector<ModulationEntry> SourceEditorWithSlots::GetModulations(uint32_t destination)
{
    std::vector<ModulationEntry> entries;
    if (destination >= ModulationSlotsParamController::mNbDest)
    {
        return entries;
    }
    for (uint32_t j = 0; j < ModulationSlotsParamController::mSrcLimit; ++j)
    {
        const int32_t selector = EntryId(SlotEntry(destination, j, 1));
        const int32_t amount = EntryId(SlotEntry(destination, j, 0));
        const size_t item = ItemOf(selector);
        // A slot counts only when both halves are set: a selected source with a neutral amount, or
        // an amount without a source, is skipped. The comparison is exact, so an amount just
        // beside neutral still counts.
        if (item == 0 || amount == -1 || ValueOf(amount) == kNeutralAmount)
        {
            continue;
        }
        ModulationEntry entry;
        // Undoes the + 1 of SelectorValue: item 3 is source 2. Item 0 was skipped above, so the
        // subtraction cannot wrap.
        entry.mSource = static_cast<uint8_t>((item - 1) & 0xFFu);
        entry.mAmountParam = amount;
        entries.push_back(entry);
    }
    return entries;
}

// Takes the first slot that GetModulations would not report, and returns nothing when the
// destination is out of range or all its usable slots are taken.
std::optional<int32_t> SourceEditorWithSlots::CreateModulation(uint8_t source, uint32_t destination)
{
    if (destination >= ModulationSlotsParamController::mNbDest)
    {
        return std::nullopt;
    }
    for (uint32_t j = 0; j < ModulationSlotsParamController::mSrcLimit; ++j)
    {
        const int32_t selector = EntryId(SlotEntry(destination, j, 1));
        const int32_t amount = EntryId(SlotEntry(destination, j, 0));
        // Both halves are written below, so a slot with either one unbound cannot be used.
        if (selector == -1 || amount == -1)
        {
            continue;
        }
        // Half-set slots count as free too; their leftover source or amount is overwritten.
        if (ItemOf(selector) != 0 && ValueOf(amount) != kNeutralAmount)
        {
            continue;
        }
        SetValue(selector, SelectorValue(source, ModulationSlotsParamController::mNbSrc), false);
        SetValue(amount, kNewAmount, false);
        return amount;
    }
    return std::nullopt;
}

// Only the amount id is given, so all slots of all destinations are searched for it and the first
// match is cleared. An unknown id changes nothing.
void SourceEditorWithSlots::RemoveModulation(int32_t amountParam)
{
    for (uint32_t j = 0; j < ModulationSlotsParamController::mSrcLimit; ++j)
    {
        for (uint32_t k = 0; k < ModulationSlotsParamController::mNbDest; ++k)
        {
            const int32_t amount = EntryId(SlotEntry(k, j, 0));
            // Without the -1 test, a call with -1 would match the first unbound slot and clear its
            // selector.
            if (amount == -1 || amount != amountParam)
            {
                continue;
            }
            // Both halves are reset, which leaves the slot free for CreateModulation.
            SetValue(amount, kNeutralAmount, false);
            const int32_t selector = EntryId(SlotEntry(k, j, 1));
            if (selector != -1)
            {
                SetValue(selector, 0.0f, false);
            }
            return;
        }
    }
}

// Matrix.

const std::vector<std::string>& SourceEditorWithMatrix::GetExpectedNames()
{
    // The entries are looked up by index (kFirstAmount and the others), so this order and those
    // constants must change together. The "first-" names give only the first id of a block; the
    // last entry is rebound at run time by Reach.
    static const std::vector<std::string> kNames = {
        "first-amount",           "first-activated",           "first-sidechain",
        "first-sidechain-amount", "first-sidechain-activated", "current-mod-src",
        "current-mod-dest",       "__param_getter__"};
    return kNames;
}

SourceEditorWithMatrix::SourceEditorWithMatrix(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared,
                                               const std::vector<std::string>& titles,
                                               const std::vector<int32_t>& ids)
    : SourceEditorBase(node, name, shared)
    , IViewControlledWithParamList(shared.GetParameterControllerGenerator(), this,
                                   GetExpectedNames(), kEntryCount, titles, ids)
    , mDestinations(ModulationEditorAttributes::mNbDest)
{
    CheckRequiredParam(kFirstAmount);
    if (const int32_t dest = EntryId(kCurrentModDest); dest != -1)
    {
        // The destination selector also has an item 0 for none, so 17 items mean 16 destinations.
        // Zero items are handled apart, as the subtraction would wrap.
        const size_t items = GetController(dest).GetItemCount();
        mDestinations = items == 0 ? 0 : static_cast<uint32_t>(items - 1);
    }
    RebindParameter(kParamGetter, EntryId(kFirstAmount));
}

SourceEditorWithMatrix::~SourceEditorWithMatrix() = default;

std::unique_ptr<SourceEditorWithMatrix>
SourceEditorWithMatrix::Create(const XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    return std::make_unique<SourceEditorWithMatrix>(node, name, shared, params.mTitles,
                                                    params.mIds);
}

// Finds the id of one matrix cell. All sources of destination 0 come first, then those of
// destination 1, and so on. Returns -1 for an absent block, an index out of range or an id that
// does not fit.
int32_t SourceEditorWithMatrix::GetParamId(int32_t first, uint32_t source,
                                           uint32_t destination) const
{
    if (first == -1)
    {
        return -1;
    }
    const uint32_t sources = ModulationEditorAttributes::mNbSrc;
    if (source >= sources)
    {
        CLog::Log("param", LogLevel::Error, "SourceEditorWithMatrix: out of range src index.");
        return -1;
    }
    if (destination >= mDestinations)
    {
        CLog::Log("param", LogLevel::Error, "SourceEditorWithMatrix: out of range dest index.");
        return -1;
    }
    // With first = 100 and 8 sources, source 3 on destination 2 is 100 + 3 + 8 * 2 = 119. The sum
    // is made in 64 bits so that a large one is caught below instead of wrapping.
    const uint64_t id = static_cast<uint64_t>(first) + source + uint64_t{sources} * destination;
    return first < 0 || id > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
               ? -1
               : static_cast<int32_t>(id);
}

// Binds the getter entry to the id before asking for its controller, since the parameter list
// names only the first cell of each block. That one entry is shared and each call moves it, so the
// callers use the result at once.
DeclarativeUI::IParameterController* SourceEditorWithMatrix::Reach(int32_t id)
{
    if (id == -1)
    {
        return nullptr;
    }
    RebindParameter(kParamGetter, id);
    return &GetController(id);
}

float SourceEditorWithMatrix::ValueOf(int32_t id)
{
    DeclarativeUI::IParameterController* controller = Reach(id);
    return controller != nullptr ? controller->GetValue() : kNeutralAmount;
}

size_t SourceEditorWithMatrix::ItemOf(int32_t id)
{
    DeclarativeUI::IParameterController* controller = Reach(id);
    return controller != nullptr ? controller->GetItemIndex() : 0;
}

// Ignores -1, so the result of GetParamId can be passed in unchecked.
void SourceEditorWithMatrix::Write(int32_t id, float value)
{
    if (Reach(id) != nullptr)
    {
        SetValue(id, value, false);
    }
}

// Keeps the popup away while a current source or destination is selected. Both selectors must be
// back at 0 before Refresh works again; this only lifts the block and does not show the popup.
void SourceEditorWithMatrix::UpdateViewFromModel(int32_t id)
{
    const int32_t src = mParamList[kCurrentModSrc];
    const int32_t dest = mParamList[kCurrentModDest];
    if (src == -1 || dest == -1 || (id != src && id != dest))
    {
        return;
    }
    if (GetController(src).GetValue() > 0.0f || GetController(dest).GetValue() > 0.0f)
    {
        // Set before hiding, so that a Refresh during HideComponent already does nothing.
        mRefreshSuppressed = true;
        HideComponent();
    }
    else
    {
        mRefreshSuppressed = false;
    }
}

// Without such a parameter block the modulation or sidechain counts as on.
bool SourceEditorWithMatrix::IsOn(size_t entry, uint8_t source, uint32_t destination)
{
    const int32_t first = EntryId(entry);
    return first == -1 || ValueOf(GetParamId(first, source, destination)) >= 0.5f;
}

std::vector<ModulationEntry> SourceEditorWithMatrix::GetModulations(uint32_t destination)
{
    std::vector<ModulationEntry> entries;
    // Only the displayed sources are looked at, in their attribute order, so a modulation from
    // another source is not reported.
    for (const uint8_t s : mSrcDisplayed)
    {
        const int32_t amount = GetParamId(EntryId(kFirstAmount), s, destination);
        if (amount == -1 || ValueOf(amount) == kNeutralAmount)
        {
            continue;
        }
        ModulationEntry entry;
        entry.mSource = s;
        entry.mAmountParam = amount;
        entry.mActivationParam = GetParamId(EntryId(kFirstActivated), s, destination);
        const size_t item = ItemOf(GetParamId(EntryId(kFirstSidechain), s, destination));
        const int32_t sidechainAmount = GetParamId(EntryId(kFirstSidechainAmount), s, destination);
        // As with the modulation itself, a sidechain needs both a selected source and an amount
        // that is not neutral.
        entry.mHasSidechain = item != 0 && ValueOf(sidechainAmount) != kNeutralAmount;
        if (entry.mHasSidechain)
        {
            entry.mSidechainSource = static_cast<uint8_t>((item - 1) & 0xFFu);
            entry.mSidechainAmountParam = sidechainAmount;
            if (EntryId(kFirstSidechainActivated) != -1)
            {
                entry.mSidechainActivationParam =
                    GetParamId(EntryId(kFirstSidechainActivated), s, destination);
            }
        }
        entries.push_back(entry);
    }
    return entries;
}

bool SourceEditorWithMatrix::IsModulationActive(uint8_t source, uint32_t destination)
{
    return IsOn(kFirstActivated, source, destination);
}

bool SourceEditorWithMatrix::IsSidechainActive(uint8_t source, uint32_t destination)
{
    return IsOn(kFirstSidechainActivated, source, destination);
}

// Each pair has its own cell, so there is no search and no full state; an amount already set is
// overwritten.
std::optional<int32_t> SourceEditorWithMatrix::CreateModulation(uint8_t source,
                                                                uint32_t destination)
{
    const int32_t amount = GetParamId(EntryId(kFirstAmount), source, destination);
    if (amount == -1)
    {
        return std::nullopt;
    }
    Write(amount, kNewAmount);
    return amount;
}

std::optional<int32_t> SourceEditorWithMatrix::CreateSidechain(uint8_t source, uint32_t destination,
                                                               uint8_t sidechainSource,
                                                               std::optional<int32_t> /*zoneParam*/)
{
    // The amount goes first, so the selector does not point at a source while the amount is still
    // neutral, a state that CleanUpSidechain clears.
    Write(GetParamId(EntryId(kFirstSidechainAmount), source, destination), kNewSidechainAmount);
    const int32_t selector = GetParamId(EntryId(kFirstSidechain), source, destination);
    Write(selector, SelectorValue(sidechainSource, ModulationEditorAttributes::mNbSrc));
    if (EntryId(kFirstSidechainActivated) != -1)
    {
        Write(GetParamId(EntryId(kFirstSidechainActivated), source, destination), 1.0f);
    }
    // The selector's id is returned because RemoveSidechain writes 0 to the id it is given.
    return selector == -1 ? std::nullopt : std::optional<int32_t>(selector);
}

void SourceEditorWithMatrix::RemoveModulation(int32_t amountParam)
{
    // The sidechain selector stays as it was; CleanUpSidechain clears it once it finds this amount
    // neutral.
    Write(amountParam, kNeutralAmount);
}

void SourceEditorWithMatrix::RemoveSidechain(int32_t paramId, std::optional<int32_t> /*zoneParam*/)
{
    Write(paramId, 0.0f);
}

// Clears a selector that no longer has an effect: its sidechain amount is neutral, or the
// modulation it belongs to is. When both hold, 0 is simply written twice.
void SourceEditorWithMatrix::CleanUpSidechain(uint8_t source, uint32_t destination,
                                              std::optional<int32_t> zoneParam)
{
    const int32_t selector = GetParamId(EntryId(kFirstSidechain), source, destination);
    if (ItemOf(selector) != 0 &&
        ValueOf(GetParamId(EntryId(kFirstSidechainAmount), source, destination)) == kNeutralAmount)
    {
        RemoveSidechain(selector, zoneParam);
    }
    if (ValueOf(GetParamId(EntryId(kFirstAmount), source, destination)) == kNeutralAmount)
    {
        RemoveSidechain(selector, zoneParam);
    }
}
} // namespace Kestavo::JuceKestavoLib
