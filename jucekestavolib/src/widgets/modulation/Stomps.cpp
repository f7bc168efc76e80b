/*
 * Shows one effect look per slot, chosen by the item of that slot's parameter, and keeps an effect
 * from sitting in two slots by swapping. UpdateAfterChildrenLoading sorts the child components
 * into per-slot lists and records the starting values; until it has run, parameter changes are
 * ignored. After that UpdateViewFromModel handles each change: it compares the live controllers
 * with the remembered values in mValues, writes back swapped values and refreshes visibility. A
 * pair of loading parameters brackets a bulk load, at whose end empty slots are filled with
 * effects not shown yet. StompCable merely holds the two slot numbers it joins.
 */
#include "widgets/modulation/Stomps.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr std::string_view kEffectPrefix = "Effect";
constexpr const char* kStartLoading = "Start Loading Stomps";
constexpr const char* kStopLoading = "Stop Loading Stomps";

/** The node's own attribute as a plain decimal integer (no number: 0), kept in the int range;
    empty when the node does not have it. */
std::optional<int64_t> ReadPlainInteger(const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    if (attribute == nullptr)
    {
        return std::nullopt;
    }
    return DeclarativeUI::LeadingInteger(AttributeText(attribute));
}

// Clamps instead of wrapping, so an oversized number cannot turn into a valid-looking small index.
int32_t ToInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
} // namespace

Stomps::Stomps(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<int32_t>& ids, const std::vector<std::string>& titles,
               int32_t slotCount)
    : SmartComponent(name)
    , IViewControlled(generator, ids, this)
    , mSlotCount(std::max(0, slotCount))
{
    // This must come before the assign below, which would otherwise read past the end of ids. Ids
    // beyond the slot count are allowed; the loading parameters can be among them.
    if (ids.size() < static_cast<size_t>(mSlotCount))
    {
        KESTAVO_THROW("Stomps " + name + ": needs at least nb-effects parameters");
    }
    mSlotLists.resize(static_cast<size_t>(mSlotCount));
    mSlotIds.assign(ids.begin(), ids.begin() + mSlotCount);
    for (size_t i = 0; i < GetEntryCount(); ++i)
    {
        const ControllerEntry& entry = GetEntry(i);
        if (entry.mController == nullptr)
        {
            continue;
        }
        // A loading parameter is known by its name in the description or by the title the
        // element gives it; the last one of a name counts.
        const std::string parameter = entry.mController->GetName();
        const std::string title = i < titles.size() ? titles[i] : std::string();
        if (parameter == kStartLoading || title == kStartLoading)
        {
            mStartLoadingId = entry.mParamId;
        }
        if (parameter == kStopLoading || title == kStopLoading)
        {
            mStopLoadingId = entry.mParamId;
        }
    }
}

Stomps::~Stomps() = default;

std::unique_ptr<Stomps> Stomps::Create(const XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const std::optional<int64_t> count = ReadPlainInteger(node, "nb-effects");
    if (!count)
    {
        ThrowRequiredAttribute("nb-effects", "");
    }
    // Checked on the 64-bit number, before the cast to int32 further down could fold a huge count
    // into the range.
    if (*count < 0 || *count > kMaxSlots)
    {
        KESTAVO_THROW("Stomps " + name + ": nb-effects out of range: " + std::to_string(*count) +
                      " (0 .. " + std::to_string(kMaxSlots) + ")");
    }
    const int32_t emptyIndex = ToInt(ReadPlainInteger(node, "empty-index").value_or(-1));
    auto stomps =
        std::make_unique<Stomps>(name, shared.GetParameterControllerGenerator(), params.mIds,
                                 params.mTitles, static_cast<int32_t>(*count));
    stomps->SetEmptyIndex(emptyIndex);
    return stomps;
}

// The last character of a child's name picks the slot, and the order among children of that slot
// gives the item: the second child whose name starts with "Effect" and ends in 3 becomes item 1 of
// slot 3. The lists hold plain pointers; the child entries keep ownership.
void Stomps::UpdateAfterChildrenLoading()
{
    for (const DeclarativeUI::SmartChildEntry& entry : GetChildEntries())
    {
        SmartComponent* child = entry.mChild.get();
        if (child == nullptr)
        {
            continue;
        }
        const std::string name = child->getName().toStdString();
        if (name.compare(0, kEffectPrefix.size(), kEffectPrefix) != 0)
        {
            continue;
        }
        // Only slots 1 to 9 can be named; a last character that is no digit stops the build
        // with std::stoi's own error.
        const int32_t slot = std::stoi(name.substr(name.size() - 1), nullptr, 10);
        if (slot < 1 || slot > mSlotCount)
        {
            continue;
        }
        mSlotLists[static_cast<size_t>(slot - 1)].push_back(child);
        child->setVisible(false);
        child->setAlwaysOnTop(true);
    }
    // The remembered values must exist before the first change arrives, because a swap hands the
    // old value of the changed slot to another one.
    for (const int32_t id : mSlotIds)
    {
        const DeclarativeUI::IParameterController* controller = ControllerOf(id);
        mValues[id] = controller != nullptr ? controller->GetValue() : 0.0f;
    }
    mInitialized = true;
}

DeclarativeUI::IParameterController* Stomps::ControllerOf(int32_t id) const
{
    for (size_t i = 0; i < GetEntryCount(); ++i)
    {
        const ControllerEntry& entry = GetEntry(i);
        if (entry.mParamId == id && entry.mController != nullptr)
        {
            return entry.mController.get();
        }
    }
    return nullptr;
}

// A parameter without a controller reads as item 0, so callers that must tell the two apart also
// test ControllerOf.
int32_t Stomps::ItemOf(int32_t id) const
{
    const DeclarativeUI::IParameterController* controller = ControllerOf(id);
    return controller != nullptr ? static_cast<int32_t>(controller->GetItemIndex()) : 0;
}

// Spreads the items evenly over 0 to 1: item 3 of 7 gives 3 / 6 = 0.5. With fewer than two items
// there is nothing to divide by, and the result is 0.
float Stomps::ValueOfItem(int32_t id, int32_t item) const
{
    const DeclarativeUI::IParameterController* controller = ControllerOf(id);
    const int32_t count = controller != nullptr ? controller->GetValueCount() : 0;
    if (count < 2)
    {
        return 0.0f;
    }
    return static_cast<float>(static_cast<double>(item) / static_cast<double>(count - 1));
}

// Looks at the remembered values, not the live ones. With 7 items, 0.5 scales to 3.5 and truncates
// to item 3, which undoes ValueOfItem; 1.0 scales to 7 and is capped at item 6.
bool Stomps::IsShown(int32_t item) const
{
    for (const auto& [id, value] : mValues)
    {
        // The item the remembered value stands for, as the controller reads an item.
        const DeclarativeUI::IParameterController* controller = ControllerOf(id);
        const int32_t count = controller != nullptr ? controller->GetValueCount() : 0;
        int32_t shown = 0;
        if (count >= 1)
        {
            const double scaled = static_cast<double>(count) * static_cast<double>(value);
            shown = scaled >= count ? count - 1 : std::max(0, static_cast<int32_t>(scaled));
        }
        if (shown == item)
        {
            return true;
        }
    }
    return false;
}

// Works through the first slot's look for the item, whichever slot holds the effect, and reaches
// just the direct children of that look that are parameter views.
void Stomps::ResendEffect(int32_t item)
{
    if (mSlotLists.empty() || item < 0 || item >= static_cast<int32_t>(mSlotLists.front().size()))
    {
        return;
    }
    SmartComponent& look = *mSlotLists.front()[static_cast<size_t>(item)];
    for (const DeclarativeUI::SmartChildEntry& entry : look.GetChildEntries())
    {
        if (auto* view = dynamic_cast<DeclarativeUI::IViewControlled*>(entry.mChild.get()))
        {
            view->ResendCurrentValues(true);
        }
    }
}

// The switch is taken to be the child added last to the look, so the order of children in the
// description matters. While loading, the button is left as it is, so that loaded on/off states
// are not overridden.
void Stomps::SwitchEffectOn(size_t slot, int32_t item)
{
    const std::vector<SmartComponent*>& list = mSlotLists[slot];
    if (item < 0 || item >= static_cast<int32_t>(list.size()))
    {
        return;
    }
    SmartComponent& look = *list[static_cast<size_t>(item)];
    const std::string& name = look.GetLastAddedChildName();
    if (name.empty())
    {
        return;
    }
    auto* button = dynamic_cast<Button*>(look.FindChildByName(name, false));
    if (button != nullptr && !mLoading)
    {
        button->SetToggleState(true);
    }
}

void Stomps::UpdateViewFromModel(int32_t id)
{
    if (!mInitialized)
    {
        return;
    }
    // Start does not return here: the id goes on to the slot lookup and leaves there unless it is
    // also a slot parameter. Stop clears the flag, fills the empty slots and then refreshes, since
    // the refresh reads the items just written.
    if (mStartLoadingId != -1 && id == mStartLoadingId)
    {
        mLoading = true;
    }
    else if (mStopLoadingId != -1 && id == mStopLoadingId)
    {
        mLoading = false;
        FillEmptySlots();
        RefreshEffects();
        return;
    }

    const auto found = std::find(mSlotIds.begin(), mSlotIds.end(), id);
    if (id == -1 || found == mSlotIds.end())
    {
        return;
    }
    const size_t slot = static_cast<size_t>(found - mSlotIds.begin());
    DeclarativeUI::IParameterController* controller = ControllerOf(id);
    if (controller == nullptr)
    {
        return;
    }
    const int32_t item = static_cast<int32_t>(controller->GetItemIndex());
    if (!controller->IsBusy())
    {
        SwitchEffectOn(slot, item);
    }
    const float value = controller->GetValue();
    // Swaps instead of duplicating. If slot 1 shows item 1, slot 2 shows item 2 and slot 1 changes
    // to item 2, slot 2 receives slot 1's remembered value and so shows item 1. The empty item is
    // exempt, as several slots may be empty at once.
    if (item != mEmptyIndex)
    {
        const float previous = mValues[id];
        for (auto& [other, remembered] : mValues)
        {
            // The controller test matters for item 0, which ItemOf also reports for a parameter
            // without a controller.
            if (other != id && ItemOf(other) == item && ControllerOf(other) != nullptr)
            {
                remembered = previous;
                SetValue(other, previous, false);
            }
        }
    }
    // Stored after the loop, which still needed the old value; the refresh then sees both sides of
    // the swap.
    mValues[id] = value;
    RefreshEffects();
}

// Gives each empty slot the lowest item not shown yet. With 4 items, empty index 0 and slots at
// items 1, 0, 0, the second slot gets item 2 (value 2 / 3) and the third item 3 (value 1).
void Stomps::FillEmptySlots()
{
    for (const int32_t id : mSlotIds)
    {
        DeclarativeUI::IParameterController* controller = ControllerOf(id);
        if (controller == nullptr || ItemOf(id) != mEmptyIndex)
        {
            continue;
        }
        const int32_t count = controller->GetValueCount();
        for (int32_t item = 0; item < count; ++item)
        {
            if (item == mEmptyIndex || IsShown(item))
            {
                continue;
            }
            const float value = ValueOfItem(id, item);
            // Remembered at once, so that IsShown rules this item out for the next empty slot.
            mValues[id] = value;
            SetValue(id, value, false);
            ResendEffect(item);
            break;
        }
    }
    if (mSlotIds.empty() || ControllerOf(mSlotIds.front()) == nullptr)
    {
        return;
    }
    // The first slot's parameter supplies the item count for this pass, which resends the effects
    // that ended up in no slot.
    const int32_t count = ControllerOf(mSlotIds.front())->GetValueCount();
    for (int32_t item = 0; item < count; ++item)
    {
        if (item != mEmptyIndex && !IsShown(item))
        {
            ResendEffect(item);
        }
    }
}

// Hides all looks first, so the one a slot showed before disappears. A slot whose item has no look
// in its list, for example an empty index past its end, then shows nothing.
void Stomps::RefreshEffects()
{
    for (const std::vector<SmartComponent*>& list : mSlotLists)
    {
        for (SmartComponent* look : list)
        {
            look->setVisible(false);
        }
    }
    for (size_t slot = 0; slot < mSlotIds.size(); ++slot)
    {
        const int32_t item = ItemOf(mSlotIds[slot]);
        const std::vector<SmartComponent*>& list = mSlotLists[slot];
        if (item >= 0 && item < static_cast<int32_t>(list.size()))
        {
            list[static_cast<size_t>(item)]->setVisible(true);
        }
    }
}

StompCable::StompCable(const std::string& name, int32_t fromSlot, int32_t toSlot)
    : SmartComponent(name)
    , mFromSlot(fromSlot)
    , mToSlot(toSlot)
{
}

// Both slot numbers are required on the node itself; text without a number reads as 0, and no
// check against a slot count is made here.
std::unique_ptr<StompCable> StompCable::Create(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& /*shared*/)
{
    const std::optional<int64_t> from = ReadPlainInteger(node, "from-slot");
    if (!from)
    {
        ThrowRequiredAttribute("from-slot", "");
    }
    const std::optional<int64_t> to = ReadPlainInteger(node, "to-slot");
    if (!to)
    {
        ThrowRequiredAttribute("to-slot", "");
    }
    return std::make_unique<StompCable>(name, ToInt(*from), ToInt(*to));
}
} // namespace Kestavo::JuceKestavoLib
