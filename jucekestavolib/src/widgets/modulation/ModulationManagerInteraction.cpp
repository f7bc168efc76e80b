// How a modulation manager answers the widgets it listens to: hover previews timed by its three
// one-shot timers, the click on a destination title that keeps only the selected source, and the
// menu of a destination's select button that removes, mutes or unmutes its modulations.
// Previews rebind widgets and emit signals; only a click or a chosen menu item writes parameters.

#include "lookandfeel/JuceText.h"
#include "widgets/modulation/ModulationManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Shares its value with the first "Remove" item without a clash: it is added only when no source
// is assigned, and ApplyMenuChoice returns early on an empty list.
enum MenuItem : int
{
    kNoModulationItem = 1,
};
} // namespace

// Linear search by component pointer. The result is -1 and not 0 for no match, because 0 is the
// index of the first source.
int64_t ModulationManager::SourceOfTitle(const DeclarativeUI::SmartComponent* component) const
{
    for (const SrcTitleEntry& title : mSrcTitles)
    {
        if (title.mComponent.getComponent() == component)
        {
            return title.mSrcIndex;
        }
    }
    return -1;
}

int64_t ModulationManager::SourceOfAmount(const DeclarativeUI::SmartComponent* component) const
{
    for (const SrcAmountEntry& amount : mSrcAmounts)
    {
        if (amount.mComponent.getComponent() == component)
        {
            return amount.mSrcIndex;
        }
    }
    return -1;
}

// Looks among the destinations first and the select buttons second, so a component registered in
// both resolves to its mDests entry.
int64_t ModulationManager::DestinationOf(const DeclarativeUI::SmartComponent* component) const
{
    if (const DestEntry* dest = mDests.Find(component))
    {
        return dest->mDestIndex;
    }
    if (const SelectEntry* select = mSelects.Find(component))
    {
        return select->mDestIndex;
    }
    return -1;
}

// Entering a widget changes nothing on screen yet: it records the hovered index and starts a
// timer. Starting a running timer again resets its countdown, so sweeping over several titles ends
// in one preview, that of the last title entered.
void ModulationManager::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                                   const juce::MouseEvent&)
{
    if (const int64_t src = SourceOfTitle(component); src != -1)
    {
        mHoveredSrc = src;
        startTimer(kSrcPreviewTimer, kPreviewDelayMs);
        return;
    }
    if (const int64_t src = SourceOfAmount(component); src != -1)
    {
        // An amount previews its source on the selected destination only.
        if (mCurrentDest != -1)
        {
            // Both indices are set before the timer starts because the callback reads them when it
            // fires, not when it is started.
            mHoveredDest = mCurrentDest;
            mHoveredSrc = src;
            startTimer(kSrcAmountPreviewTimer, kPreviewDelayMs);
        }
        return;
    }
    // A selected destination pins the view, so hovering over other destinations is ignored until
    // it is deselected.
    if (mCurrentDest != -1)
    {
        return;
    }
    if (const int64_t dest = DestinationOf(component); dest != -1)
    {
        mHoveredDest = dest;
        startTimer(kDestPreviewTimer, kPreviewDelayMs);
    }
}

// Leaving restarts the timer instead of restoring the view at once. If another title is entered
// within the delay, mHoveredSrc is set again before the timer fires and the view goes straight
// from one source to the next.
void ModulationManager::onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                                  const juce::MouseEvent&)
{
    if (SourceOfTitle(component) != -1)
    {
        if (mHoveredSrc != -1)
        {
            mHoveredSrc = -1;
            startTimer(kSrcPreviewTimer, kPreviewDelayMs);
        }
        return;
    }
    if (SourceOfAmount(component) != -1)
    {
        // Clearing both indices also disarms an amount preview still pending: its timer is not
        // stopped here, but its callback does nothing once either index is -1. The two timers
        // started below then bring back the source focus and the selected destination.
        mHoveredSrc = -1;
        mHoveredDest = -1;
        startTimer(kSrcPreviewTimer, kPreviewDelayMs);
        startTimer(kDestPreviewTimer, kPreviewDelayMs);
        return;
    }
    if (mCurrentDest != -1)
    {
        return;
    }
    if (DestinationOf(component) != -1 && mHoveredDest != -1)
    {
        mHoveredDest = -1;
        startTimer(kDestPreviewTimer, kPreviewDelayMs);
    }
}

void ModulationManager::timerCallback(int timerId)
{
    // A JUCE timer repeats until stopped, so this makes it one-shot. It comes before the work so
    // that a preview that fails is not run again on the next tick.
    stopTimer(timerId);
    Guarded("timer",
            [this, timerId]
            {
                switch (timerId)
                {
                    case kSrcPreviewTimer:
                    {
                        // The hovered source wins over the external one. With neither, the code
                        // below falls back to the selected source.
                        const int64_t previewed = mHoveredSrc != -1 ? mHoveredSrc : mExternalSrc;
                        if (previewed != -1)
                        {
                            // Emitted values are shifted by one so that 0 can mean no source:
                            // source 2 is sent as 3, and an mCurrentSrc of -1 as 0.
                            Emit("FocusedSrc", mFocusedSrc, static_cast<int>(previewed + 1));
                            FocusSource(previewed, -1);
                            return;
                        }
                        Emit("FocusedSrc", mFocusedSrc, static_cast<int>(mCurrentSrc + 1));
                        UpdateViewFromModel(DeclaredId(kCurrentModSrc));
                        return;
                    }
                    case kDestPreviewTimer:
                        // The selected destination wins over the hovered one. After a mouse exit
                        // with none selected, this passes -1.
                        ShowDestination(mCurrentDest != -1 ? mCurrentDest : mHoveredDest);
                        return;
                    case kSrcAmountPreviewTimer:
                        if (mHoveredSrc != -1 && mHoveredDest != -1)
                        {
                            Emit("FocusedSrc", mFocusedSrc, static_cast<int>(mHoveredSrc + 1));
                            FocusSource(mHoveredSrc, mHoveredDest);
                        }
                        return;
                    default:
                        return;
                }
            });
}

// Writes to whatever parameter the entry is bound to at this moment, so WritePair has to rebind
// the entry first. An entry without a controller is skipped.
void ModulationManager::WriteOwnEntry(Entry entry, float value)
{
    const ControllerEntry& bound = GetEntry(entry);
    if (bound.mController != nullptr)
    {
        bound.mController->SetValue(value, false);
    }
}

// Writes one source and destination pair by pointing the manager's own entry at that pair's
// parameter. A block that is not declared (first is -1) or a pair without an id is skipped
// silently, which lets callers write optional blocks without testing for them.
void ModulationManager::WritePair(Entry entry, int32_t first, int64_t src, int64_t dest,
                                  float value)
{
    if (first == -1)
    {
        return;
    }
    const int32_t id = GetParamId(first, src, dest);
    if (id == -1)
    {
        return;
    }
    RebindOwnEntry(entry, id);
    WriteOwnEntry(entry, value);
}

void ModulationManager::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                const juce::MouseEvent& event)
{
    if (const DestEntry* found = mDests.Find(component))
    {
        // Works on a copy, so the index stays valid even if the writes below lead to a change in
        // mDests.
        const DestEntry entry = *found;
        // A component found in mDests ends its click here or after the writes, so it does not
        // reach the menu code further down.
        if (!entry.mOnlyOneSrc || mCurrentSrc == -1 || mNbSrc == 0)
        {
            return;
        }
        Guarded("only-one-src",
                [this, &entry]
                {
                    const float neutral = NeutralAmountOf(entry.mDestIndex);
                    // With four sources and source 2 selected, sources 0, 1 and 3 are set to
                    // neutral and source 2 keeps its amount.
                    for (uint64_t s = 0; s < mNbSrc; ++s)
                    {
                        if (static_cast<int64_t>(s) != mCurrentSrc)
                        {
                            WritePair(kFirstAmount, mFirstAmountId, static_cast<int64_t>(s),
                                      entry.mDestIndex, neutral);
                        }
                    }
                });
        return;
    }
    if (!mAllowRmPopup || !event.mods.isRightButtonDown())
    {
        return;
    }
    if (const SelectEntry* select = mSelects.Find(component))
    {
        // The manager may be gone when this returns: nothing follows it.
        ShowModulationMenu(select->mDestIndex, component);
    }
}

// Item ids are positions, not source indices, so the assigned list has to be kept with the menu
// until the choice is applied. If sources 0 and 3 are assigned, item 1 removes source 0, item 2
// removes source 3, 3 mutes, 4 unmutes and 5 removes all.
juce::PopupMenu ModulationManager::BuildModulationMenu(int64_t dest, std::vector<int64_t>& assigned)
{
    assigned.clear();
    const float neutral = NeutralAmountOf(dest);
    for (uint64_t s = 0; s < mNbSrc; ++s)
    {
        // An exact comparison: a pair counts as assigned as soon as its amount differs from
        // neutral at all. Activation is not looked at, so muted modulations are still listed.
        if (GetAmount(static_cast<int64_t>(s), dest) != neutral)
        {
            assigned.push_back(static_cast<int64_t>(s));
        }
    }
    juce::PopupMenu menu;
    if (assigned.empty())
    {
        menu.addItem(kNoModulationItem, "No modulation assigned", false);
        return menu;
    }
    const ControllerEntry& selector = GetEntry(kCurrentModSrc);
    const std::vector<std::string> names = selector.mController != nullptr
                                               ? selector.mController->GetItemNames()
                                               : std::vector<std::string>{};
    menu.addSectionHeader("Modulators");
    const auto count = static_cast<int>(assigned.size());
    for (int i = 0; i < count; ++i)
    {
        // Item 0 of the selector stands for no source, hence the shift: source 3 takes its name
        // from item 4. Without a name the entry reads just "Remove ".
        const auto item = static_cast<size_t>(assigned[static_cast<size_t>(i)] + 1);
        const std::string name = item < names.size() ? names[item] : std::string();
        menu.addItem(i + 1, "Remove " + ToJuceString(name));
    }
    menu.addSeparator();
    menu.addItem(count + 1, "Mute All");
    menu.addItem(count + 2, "Unmute All");
    // With a single source, "Remove All" would only repeat item 1.
    if (count >= 2)
    {
        menu.addItem(count + 3, "Remove All");
    }
    return menu;
}

void ModulationManager::ShowModulationMenu(int64_t dest, DeclarativeUI::SmartComponent* select)
{
    std::vector<int64_t> assigned;
    juce::PopupMenu menu;
    bool built = false;
    Guarded("menu",
            [&]
            {
                menu = BuildModulationMenu(dest, assigned);
                built = true;
            });
    if (!built)
    {
        return;
    }
    if (select != nullptr)
    {
        menu.setLookAndFeel(&select->getLookAndFeel());
    }
    // Taken before the menu opens, because messages are handled while it is open and the manager
    // or the button can be deleted meanwhile. Until the check below has passed, no member may be
    // touched.
    const std::weak_ptr<bool> alive = mAlive;
    const juce::Component::SafePointer<DeclarativeUI::SmartComponent> selectAlive(select);
    // A copy: the chooser's owner may go while the menu is open.
    const DeclarativeUI::MenuChooser chooser = mMenuChooser;
    const int chosen = chooser ? chooser(menu) : DeclarativeUI::ShowMenuModally(menu, select);
    if (alive.expired() || (select != nullptr && selectAlive == nullptr))
    {
        return;
    }
    Guarded("menu item", [&] { ApplyMenuChoice(dest, assigned, chosen); });
}

void ModulationManager::ApplyMenuChoice(int64_t dest, const std::vector<int64_t>& assigned,
                                        int chosen)
{
    const auto count = static_cast<int>(assigned.size());
    if (chosen <= 0 || count == 0)
    {
        return;
    }
    const float neutral = NeutralAmountOf(dest);
    // Puts a pair back to its defaults. Both activation switches return to 1, so a modulation
    // assigned to this pair later does not start out muted.
    const auto remove = [&](int64_t src)
    {
        WritePair(kFirstAmount, mFirstAmountId, src, dest, neutral);
        WritePair(kFirstActivated, mFirstActivatedId, src, dest, 1.0f);
        WritePair(kFirstSidechain, mFirstSidechainId, src, dest, 0.0f);
        WritePair(kFirstSidechainAmount, mFirstSidechainAmountId, src, dest, neutral);
        WritePair(kFirstSidechainActivated, mFirstSidechainActivatedId, src, dest, 1.0f);
    };
    if (chosen <= count)
    {
        remove(assigned[static_cast<size_t>(chosen - 1)]);
    }
    else if (chosen == count + 1 || chosen == count + 2)
    {
        // With two sources assigned, 3 writes 0 and 4 writes 1. The amounts stay as they are, so
        // unmuting brings the modulations back at their former depth.
        const float activated = chosen == count + 1 ? 0.0f : 1.0f;
        for (const int64_t src : assigned)
        {
            WritePair(kFirstActivated, mFirstActivatedId, src, dest, activated);
        }
    }
    else if (chosen == count + 3 && count >= 2)
    {
        std::for_each(assigned.begin(), assigned.end(), remove);
    }
    else
    {
        return;
    }
    ShowDestination(dest);
}
} // namespace Kestavo::JuceKestavoLib
