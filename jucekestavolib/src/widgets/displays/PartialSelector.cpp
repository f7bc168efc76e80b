/*
 * Shows a list of numbered partials, each with a look that tells whether it is active, selected,
 * hovered or disabled. The state lives in the parameters, found by position: the selector, one
 * selection value per partial, then two optional groups of the same length. Changes from the user
 * or from signals are written to the controllers, and UpdateItem reads them back to choose colour
 * or image, so it can be called again at will. Blinking draws over these looks from a timer, which
 * puts them back through UpdateItem once the counters run out.
 */
#include "widgets/displays/PartialSelector.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/Gradient.h"
#include "lookandfeel/ColourText.h"
#include "widgets/containers/ComponentFlasher.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// White with zero alpha: it hides the foreground of items that are not active when per-item
// colours are used.
constexpr uint32_t kPartialSelectorClearColour = 0x00FFFFFFu;
// The second value sent with the item status signal. A disabled partial has no number of its own
// and is sent as normal.
constexpr int32_t kStatusNormal = 0;
constexpr int32_t kStatusSelected = 1;
constexpr int32_t kStatusHovered = 2;
constexpr int32_t kStatusActive = 3;
// Blink lengths in milliseconds, counted down by the timer's interval at each tick.
constexpr int32_t kBlinkMs = 800;
constexpr int32_t kBlinkActiveMs = 900;

/** "nb-partial": decimal digits only, 1 .. kMaxPartials. */
int32_t ReadPartialCount(const XmlNode* node, const XmlNode* style, DeclarativeUI::SShared& shared,
                         const std::string& name)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle("nb-partial", node, style);
    if (attribute == nullptr)
    {
        return 12;
    }
    const std::string text = shared.ResolveConstant(AttributeText(attribute));
    // Checking the characters and the length first means std::stoi can neither fail nor overflow.
    // Signs, spaces and an empty text become 0, which the range test refuses.
    const bool digits =
        !text.empty() && text.size() <= 4 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int32_t count = digits ? std::stoi(text) : 0;
    if (count < 1 || count > PartialSelector::kMaxPartials)
    {
        KESTAVO_THROW("PartialSelector " + name + ": Attribute (nb-partial) must be a decimal " +
                      "number from 1 to " + std::to_string(PartialSelector::kMaxPartials) +
                      ", not '" + text + "'");
    }
    return count;
}

/** The colour with its alpha multiplied by 0.75, rounded, at most 255. */
juce::Colour ThreeQuartersAlpha(juce::Colour colour)
{
    // An opaque colour goes from 255 to 191, as 191.25 is rounded.
    const long alpha = std::lround(static_cast<double>(colour.getAlpha()) * 0.75);
    return colour.withAlpha(static_cast<juce::uint8>(std::min<long>(alpha, 255)));
}
} // namespace

// The offsets follow the order of the ids. With 12 partials the selector is at 0, the selections
// at 1 to 12, the second group at 13 to 24 and the third at 25 to 36.
PartialSelector::PartialSelector(const std::string& name,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& ids, int32_t partialCount, bool images,
                                 bool usesAlphas)
    : SCList(name)
    , IViewControlled(generator, ids, this)
    , mImages(images)
    , mUsesAlphas(usesAlphas)
    , mPartialCount(partialCount)
    , mSecondOffset(static_cast<size_t>(partialCount) + 1)
    , mThirdOffset(2 * static_cast<size_t>(partialCount) + 1)
    , mIds(ids)
{
    setWantsKeyboardFocus(false);
    RegisterSignal("PartialSelect_ItemStatus", &mItemStatusSignal);
    RegisterSignal("PartialSelect_LastActiveSignal", &mLastActiveSignal);
    RegisterSlot<void(const std::string&, int)>("PartialSelect_LastActive",
                                                [this](const std::string&, int index)
                                                { SetActivePartial(index); });
    // The status passed in is ignored: the item's state is read again from the parameters.
    RegisterSlot<void(int, int)>("PartialSelect_UpdateItemStatus",
                                 [this](int index, int) { UpdateItem(index); });
    // UpdateItem emits the status of the item it draws, so refreshing each partial sends them all.
    RegisterSlot<void()>("PartialSelect_SendAllStatus",
                         [this]
                         {
                             for (int32_t i = 0; i < mPartialCount; ++i)
                             {
                                 UpdateItem(i);
                             }
                         });
    RegisterSlot<void(int)>("PartialSelect_Blink", [this](int index) { Blink(index); });
    RegisterSlot<void()>("PartialSelect_BlinkActive", [this] { BlinkActive(); });
    // Fills the cached flag before the first item is drawn, since IsPartialEnabled relies on it.
    RecomputeAnyThird();
}

PartialSelector::~PartialSelector()
{
    // The timer goes first because its callback uses the flasher and the items.
    stopTimer();
    mFlasher.reset();
    mItemStatusSignal.disconnect_all_slots();
    mLastActiveSignal.disconnect_all_slots();
}

std::unique_ptr<PartialSelector> PartialSelector::Create(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const int32_t count = ReadPartialCount(node, style, shared, name);

    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = params.mIds;
    // The main parameter must end up at position 0, where the selector is expected. It is inserted
    // only if it is not already there, which would otherwise shift each later position by one.
    if (params.mMainParamId != -1 && (ids.empty() || ids.front() != params.mMainParamId))
    {
        ids.insert(ids.begin(), params.mMainParamId);
    }
    // The selector and one selection value per partial are required; the groups are optional.
    if (ids.size() < static_cast<size_t>(count) + 1)
    {
        KESTAVO_THROW("PartialSelector " + name + ": needs the selector and " +
                      std::to_string(count) + " selection parameters (" +
                      std::to_string(count + 1) + "), got " + std::to_string(ids.size()));
    }

    PartialSelectorLooks looks;
    const XmlAttribute* folder = GetAttributeFromNodeOrStyle("partial-img-path", node, style);
    const bool images = folder != nullptr;
    if (images)
    {
        looks.mImageFolder = shared.ResolveConstant(AttributeText(folder));
        const XmlAttribute* suffix =
            GetAttributeFromNodeOrStyle("partial-default-img", node, style);
        if (suffix == nullptr)
        {
            KESTAVO_THROW("Partial Editor - Missing default image suffix");
        }
        looks.mDefaultSuffix = shared.ResolveConstant(AttributeText(suffix));
        // A state without its own suffix shows the default image. The default suffix must
        // therefore be read before this is used.
        const auto readSuffix = [&](std::string_view attribute)
        {
            const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
            return found != nullptr ? shared.ResolveConstant(AttributeText(found))
                                    : looks.mDefaultSuffix;
        };
        looks.mSelectedSuffix = readSuffix("partial-selected-img");
        looks.mDisabledSuffix = readSuffix("partial-disabled-img");
        looks.mActiveSuffix = readSuffix("partial-active-img");
    }
    // A colour that is not given is fully transparent.
    const auto readColour = [&](std::string_view attribute)
    { return ReadColourAttributeOrDefault(attribute, node, style, juce::Colour(0u), shared); };
    looks.mSelectedColour = readColour("partial-selected-color");
    looks.mDefaultColour = readColour("partial-default-color");
    looks.mActiveColour = readColour("partial-active-color");
    looks.mHoverColour = readColour("partial-hover-color");

    const bool usesAlphas = ReadBoolAttribute("uses-alphas", node, style, false, constants);
    auto selector = std::make_unique<PartialSelector>(
        name, shared.GetParameterControllerGenerator(), ids, count, images, usesAlphas);
    selector->SetLooks(looks);
    selector->SetFlashPartial(ReadBoolAttribute("flash-partial", node, style, false, constants));
    selector->SetAllowEmptySelection(
        ReadBoolAttribute("allow-empty-selection", node, style, true, constants));
    selector->SetAllowMultipleSelection(
        ReadBoolAttribute("allow-multiple-selection", node, style, true, constants));
    selector->SetMultiSelectOrder(
        ReadBoolAttribute("multi-select-order", node, style, false, constants));
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *selector, false);
    return selector;
}

DeclarativeUI::IParameterController* PartialSelector::ControllerAt(size_t position) const
{
    // Null for a position without an entry. This is what makes the groups optional: ValueAt then
    // reads 0 and WriteAt does nothing.
    return position < GetEntryCount() ? GetEntry(position).mController.get() : nullptr;
}

float PartialSelector::ValueAt(size_t position) const
{
    const DeclarativeUI::IParameterController* controller = ControllerAt(position);
    return controller != nullptr ? controller->GetValue() : 0.0f;
}

void PartialSelector::WriteAt(size_t position, float value)
{
    if (DeclarativeUI::IParameterController* controller = ControllerAt(position))
    {
        controller->SetValue(value, true);
    }
}

DeclarativeUI::SmartComponent* PartialSelector::ItemAt(int32_t index) const
{
    const std::vector<Item>& items = GetItems();
    if (index < 0 || static_cast<size_t>(index) >= items.size())
    {
        return nullptr;
    }
    return items[static_cast<size_t>(index)].mItem;
}

int32_t PartialSelector::ItemIndexOf(const DeclarativeUI::SmartComponent* component) const
{
    const std::vector<Item>& items = GetItems();
    for (size_t i = 0; i < items.size(); ++i)
    {
        // The null test keeps a null component from matching an entry that has no item.
        if (component != nullptr && items[i].mItem == component)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t PartialSelector::GetActivePartial() const
{
    const DeclarativeUI::IParameterController* selector = ControllerAt(0);
    if (selector == nullptr)
    {
        return -1;
    }
    // Item 0 of the selector means that no partial is active, so item 3 is partial 2 and item 0
    // gives -1. A missing selector gives -1 too. The limit keeps a very large index within
    // int32_t.
    return static_cast<int32_t>(std::min<size_t>(selector->GetItemIndex(), INT32_MAX)) - 1;
}

// One value in the third group changes the state of all partials, so the answer is cached here and
// not searched for at each item. It must be called again whenever a group value changes, before
// the items are drawn.
void PartialSelector::RecomputeAnyThird()
{
    mAnyThird = false;
    for (int32_t i = 0; i < mPartialCount; ++i)
    {
        if (ValueAt(mThirdOffset + static_cast<size_t>(i)) == 1.0f)
        {
            mAnyThird = true;
            return;
        }
    }
}

bool PartialSelector::IsPartialEnabled(int32_t index) const
{
    const auto i = static_cast<size_t>(index);
    // A nonzero third value enables the partial whatever its second value is. Otherwise it is
    // enabled only while no partial has its third value at 1 and its own second value is 0. If
    // only partial 4 has its third value set to 1, the others are disabled. Without the two groups
    // all values read 0 and each partial is enabled.
    return ValueAt(mThirdOffset + i) != 0.0f || (!mAnyThird && ValueAt(mSecondOffset + i) == 0.0f);
}

void PartialSelector::UpdateAfterChildrenLoading()
{
    SCList::UpdateAfterChildrenLoading();
    const std::vector<Item>& items = GetItems();
    // The colours the items were given at loading are saved before the foreground is cleared: the
    // foreground becomes the active colour, the background the selected one. UpdateItem overwrites
    // both later, so they could not be read from the item afterwards.
    if (mUsesAlphas)
    {
        mItemActiveColours.assign(static_cast<size_t>(mPartialCount), juce::Colour(0u));
        mItemSelectedColours.assign(static_cast<size_t>(mPartialCount), juce::Colour(0u));
        for (size_t i = 0; i < items.size() && i < static_cast<size_t>(mPartialCount); ++i)
        {
            SmartComponent* item = items[i].mItem;
            if (item == nullptr)
            {
                continue;
            }
            mItemActiveColours[i] = item->GetForeground().GetColour();
            mItemSelectedColours[i] = item->GetBackground().GetColour();
            item->GetForeground().SetColour(juce::Colour(kPartialSelectorClearColour));
        }
    }
    // The flag is read at this point to build the flasher, so SetFlashPartial has to be called
    // earlier, as Create does. Without a flasher, timerCallback skips the flash.
    if (mFlashPartial)
    {
        ComponentFlasherAttributes attributes;
        attributes.mFlashColour = 0xFFFFFFFFu;
        attributes.mFlashAmount = 1.0f;
        attributes.mFadeInLength = 2;
        attributes.mHoldLength = 0;
        attributes.mFadeOutLength = 4;
        attributes.mRefreshRate = 20;
        attributes.mRefreshComponentColourOnFlash = true;
        mFlasher = std::make_unique<ComponentFlasher>("flash-box-opt-" + getName().toStdString(),
                                                      attributes);
        for (const Item& item : items)
        {
            mFlasher->AddComponent(item.mItem, "bg-color", ComponentFlasher::kNoColour);
        }
    }
}

void PartialSelector::InitAfterAllGUILoaded(DeclarativeUI::SShared& /*shared*/)
{
    // A selector item beyond the items names no partial: the list would clamp it to its last.
    const int32_t active = GetActivePartial();
    if (active < mPartialCount && active < static_cast<int32_t>(GetItems().size()))
    {
        // The list's selection is set first because SetActivePartial copies it into the selection
        // parameters. In the other order the parameters would receive the selection from before.
        Select(active, true);
        SetActivePartial(active);
    }
    // Drawn even when the active partial was out of range, so that no item keeps the look it was
    // loaded with.
    for (int32_t i = 0; i < static_cast<int32_t>(GetItems().size()); ++i)
    {
        UpdateItem(i);
    }
}

void PartialSelector::SetActivePartial(int32_t active)
{
    // -1 is allowed and means no active partial; other values outside the partials are ignored
    // without a signal.
    if (active >= mPartialCount || active < -1)
    {
        return;
    }
    Emit(&mLastActiveSignal, static_cast<int>(active));
    if (DeclarativeUI::IParameterController* selector = ControllerAt(0))
    {
        // The selector takes a value from 0 to 1 spread over its items. With 13 items, partial 2
        // is item 3 and is written as 3 / 12 = 0.25. A selector with fewer than two items gets 0,
        // which avoids a division by zero.
        const size_t items = selector->GetItemCount();
        selector->SetValue(
            items > 1 ? static_cast<float>(active + 1) / static_cast<float>(items - 1) : 0.0f,
            true);
    }
    // Each selection parameter is written, not only the changed ones, so the parameters match the
    // list's selection afterwards.
    const std::vector<int32_t>& selection = GetSelection();
    for (int32_t i = 0; i < mPartialCount; ++i)
    {
        const bool selected = std::find(selection.begin(), selection.end(), i) != selection.end();
        WriteAt(1 + static_cast<size_t>(i), selected ? 1.0f : 0.0f);
    }
}

// The first state that applies wins: active, selected, then hovered if the partial is enabled, and
// last disabled. All of them are read afresh, so the result does not depend on the item's former
// look.
void PartialSelector::UpdateItem(int32_t index)
{
    SmartComponent* item = ItemAt(index);
    if (item == nullptr)
    {
        return;
    }
    const auto i = static_cast<size_t>(index);
    const int32_t active = GetActivePartial();
    const bool selected = ValueAt(1 + i) != 0.0f;
    juce::Colour colour = mLooks.mDefaultColour;
    const std::string* suffix = &mLooks.mDefaultSuffix;
    int32_t status = kStatusNormal;

    FilledDrawable& foreground = item->GetForeground();
    // The size test keeps the item on the common colours until the saved ones have been filled.
    const bool itemColours = mUsesAlphas && i < mItemActiveColours.size();
    // Undoes what an earlier turn as the active item left on the foreground, namely its gradient
    // and its own colour.
    if (itemColours && index != active)
    {
        foreground.SetUseGradient(false);
        foreground.SetColour(juce::Colour(kPartialSelectorClearColour));
    }
    if (index == active)
    {
        status = kStatusActive;
        // With per-item colours the active state is shown by the foreground alone, and the
        // background keeps the default colour and suffix.
        if (itemColours)
        {
            const juce::Colour own = mItemActiveColours[i];
            foreground.SetColour(own);
            foreground.SetUseGradient(true);
            Gradient gradient = Gradient::Default();
            gradient.mStops = {GradientStop{1.0f, ThreeQuartersAlpha(own)}};
            foreground.SetGradient(gradient);
        }
        else
        {
            colour = mLooks.mActiveColour;
            suffix = &mLooks.mActiveSuffix;
        }
    }
    else if (selected)
    {
        status = kStatusSelected;
        // The selected colour is the item's own saved background when per-item colours are in use,
        // otherwise the common one.
        colour = itemColours ? mItemSelectedColours[i] : mLooks.mSelectedColour;
        suffix = &mLooks.mSelectedSuffix;
    }
    else if (IsPartialEnabled(index))
    {
        if (mHoveredItem == index)
        {
            colour = mLooks.mHoverColour;
            status = kStatusHovered;
        }
    }
    else
    {
        // Only the image changes for a disabled partial. In colour mode it keeps the default
        // colour.
        suffix = &mLooks.mDisabledSuffix;
    }
    Emit(&mItemStatusSignal, static_cast<int>(index), static_cast<int>(status));
    if (mImages)
    {
        // File names count from 1, so item 2 loads the file whose name starts with 3, followed by
        // the suffix of its state.
        item->SetImage("bg-image",
                       mLooks.mImageFolder + "/" + std::to_string(index + 1) + *suffix + ".png",
                       true);
    }
    else
    {
        item->SetBackgroundColour(colour);
    }
    item->repaint();
}

void PartialSelector::UpdateViewFromModel(int32_t id)
{
    // The place of the id in the list tells what changed. With 12 partials, position 5 is the
    // selection of partial 4. An id that occurs twice is found at its first place only.
    const auto found = std::find(mIds.begin(), mIds.end(), id);
    if (found == mIds.end() || id == -1)
    {
        return;
    }
    const auto position = static_cast<size_t>(found - mIds.begin());
    if (position == 0)
    {
        // Every item: the partial that stops being active changes its look too.
        for (int32_t i = 0; i < static_cast<int32_t>(GetItems().size()); ++i)
        {
            UpdateItem(i);
        }
    }
    else if (position < mSecondOffset)
    {
        UpdateItem(static_cast<int32_t>(position) - 1);
    }
    else
    {
        // The flag comes before the drawing, and all partials are drawn, because a single value in
        // the groups can enable or disable the others.
        RecomputeAnyThird();
        for (int32_t i = 0; i < mPartialCount; ++i)
        {
            UpdateItem(i);
        }
    }
    repaint();
}

void PartialSelector::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                                 const juce::MouseEvent& /*event*/)
{
    const int32_t index = ItemIndexOf(component);
    if (index < 0)
    {
        return;
    }
    // Remembered for the last active item too, although it is not redrawn here, so the hover look
    // can appear at a later update if it is no longer active.
    mHoveredItem = index;
    if (index != GetLastActive())
    {
        UpdateItem(index);
    }
}

void PartialSelector::onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                                const juce::MouseEvent& /*event*/)
{
    const int32_t index = ItemIndexOf(component);
    if (index < 0)
    {
        return;
    }
    // Cleared only if it still names this item, so a late exit does not erase the hover of the
    // item entered since.
    if (mHoveredItem == index)
    {
        mHoveredItem = -1;
    }
    if (index != GetLastActive())
    {
        UpdateItem(index);
    }
}

void PartialSelector::StartBlinkTimer(int32_t periodMs)
{
    // A running timer keeps its interval, since starting it again would delay the next tick at
    // each request. A blink that joins another therefore runs at the period already in use.
    if (!isTimerRunning())
    {
        startTimer(periodMs);
    }
}

void PartialSelector::Blink(int32_t index)
{
    // The counters have a fixed number of places, so an index is limited by them as well as by the
    // items. Blinking an item again sets its counter back to the full length.
    if (index < 0 || index >= kBlinkPositions || ItemAt(index) == nullptr)
    {
        return;
    }
    mBlinkCounters[static_cast<size_t>(index)] = kBlinkMs;
    StartBlinkTimer(kBlinkPeriodMs);
}

void PartialSelector::BlinkActive()
{
    const int32_t active = GetActivePartial();
    if (active < 0 || active >= kBlinkPositions || ItemAt(active) == nullptr)
    {
        return;
    }
    mBlinkCounters[static_cast<size_t>(active)] = kBlinkActiveMs;
    StartBlinkTimer(kBlinkActivePeriodMs);
}

void PartialSelector::timerCallback()
{
    // The counters drop by the real interval, so a blink lasts about as long whichever period is
    // running. The minimum of 1 avoids a remainder by zero below and makes each counter reach its
    // end.
    const int32_t period = std::max(getTimerInterval(), 1);
    bool running = false;
    for (int32_t b = 0; b < kBlinkPositions; ++b)
    {
        SmartComponent* item = ItemAt(b);
        if (item == nullptr)
        {
            continue;
        }
        int32_t& counter = mBlinkCounters[static_cast<size_t>(b)];
        if (counter <= 0)
        {
            // Puts the normal look back on an item whose blink is over. It also runs for the items
            // that are not blinking while the timer is on, and sends their status each time.
            UpdateItem(b);
            continue;
        }
        running = true;
        if (mFlasher != nullptr)
        {
            mFlasher->FlashComponent(item);
        }
        if (mImages)
        {
            const std::string& suffix =
                counter % (2 * period) != 0 ? mLooks.mActiveSuffix : mLooks.mDisabledSuffix;
            item->SetImage("bg-image",
                           mLooks.mImageFolder + "/" + std::to_string(b + 1) + suffix + ".png",
                           true);
        }
        item->repaint();
        counter -= period;
    }
    // The tick that uses up the last counter still counts as running, so one more follows. That
    // one restores the looks and then stops the timer.
    if (!running)
    {
        stopTimer();
    }
}
} // namespace Kestavo::JuceKestavoLib
