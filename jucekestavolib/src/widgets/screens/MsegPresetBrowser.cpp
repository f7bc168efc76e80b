/*
 * Moves a window of preset buttons over a fixed row of slots and turns a click on a button into a
 * preset load. mFirstVisible is the window's start: the scroll methods change it and PlacePresets
 * turns it into visibility and bounds. A selector change only updates mTargetIndex, which
 * LoadPreset reads at the next click. UpdateAfterChildrenLoading has to collect the children, and
 * a manager has to be linked, before InitAfterAllGUILoaded checks both and places the buttons for
 * the first time.
 */
#include "widgets/screens/MsegPresetBrowser.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "Utils/XMLUtils.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"
#include "widgets/screens/MsegParamIds.h"

#include <algorithm>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

MsegPresetBrowser::MsegPresetBrowser(const std::string& name,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<int32_t>& ids, uint64_t scrollStep,
                                     bool indexAtZero)
    : SmartComponent(name)
    , IViewControlled(generator, ids, this)
    , ISmartComponentListener(name)
    , mScrollStep(scrollStep)
    , mIndexAtZero(indexAtZero)
    , mName(name)
{
    SmartComponent::RegisterSignal("PresetLoaded", &mPresetLoaded);
}

// Unregisters from the buttons still known, so that none of them calls a listener that no longer
// exists when the component tree deletes it.
MsegPresetBrowser::~MsegPresetBrowser()
{
    for (SmartComponent* button : mPresetButtons)
    {
        button->RemoveListener(this);
    }
    for (SmartComponent* button : {mLeftButton, mRightButton})
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
}

std::unique_ptr<MsegPresetBrowser> MsegPresetBrowser::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const std::vector<int32_t> ids = ReadIds(node, name, shared);
    // The node's own attributes: a style does not set them.
    const auto step = ReadOptionalNumberAttribute<uint64_t>(
        "scroll-step", node, nullptr, 1, std::numeric_limits<uint32_t>::max(), nullptr);
    const bool indexAtZero =
        ReadBoolAttribute("index-at-zero", node, nullptr, false, shared.GetDoubleConstants());
    return std::make_unique<MsegPresetBrowser>(name, shared.GetParameterControllerGenerator(), ids,
                                               step, indexAtZero);
}

void MsegPresetBrowser::UpdateAfterChildrenLoading()
{
    mLeftButton = FindChildByName(mName + "_ScrollLeft", false);
    if (mLeftButton == nullptr)
    {
        KESTAVO_THROW(std::string("Mseg Preset Browser : No left scroll button defined"));
    }
    mLeftButton->AddListener(this);
    mRightButton = FindChildByName(mName + "_ScrollRight", false);
    if (mRightButton == nullptr)
    {
        KESTAVO_THROW(std::string("Mseg Preset Browser : No right scroll button defined"));
    }
    mRightButton->AddListener(this);
    // Counting starts at 1 and stops at the first missing name: with _Slot1, _Slot2 and _Slot4
    // there are two slots.
    for (size_t n = 1;; ++n)
    {
        SmartComponent* slot = FindChildByName(mName + "_Slot" + std::to_string(n), false);
        if (slot == nullptr)
        {
            break;
        }
        // Slots are held by safe pointers and not listened to: a deleted one reads as null in
        // PlacePresets and keeps its place in the count.
        mSlots.emplace_back(slot);
    }
    for (size_t n = 1;; ++n)
    {
        SmartComponent* button = FindChildByName(mName + "_Preset" + std::to_string(n), false);
        if (button == nullptr)
        {
            break;
        }
        // The button named _Preset1 gets index 0; this index is what LoadPreset later hands to the
        // manager as the preset number.
        mPresetButtons.push_back(button);
        button->AddListener(this);
    }
}

void MsegPresetBrowser::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    if (mManager == nullptr)
    {
        KESTAVO_THROW(std::string("Mseg Preset Browser : no manager linked."));
    }
    // The counts have to be equal because a button's index serves directly as the factory preset's
    // index.
    if (mManager->GetFactoryPresetCount() != mPresetButtons.size())
    {
        KESTAVO_THROW(std::string("Mseg Preset Browser : Number of buttons and presets don't "
                                  "match."));
    }
    SmartComponent& component = shared.GetRequiredComponent("MessagePopup", "", "");
    auto* popup = dynamic_cast<MessagePopup*>(&component);
    if (popup == nullptr)
    {
        KESTAVO_THROW(std::string("Mandatory component MessagePopup has wrong type."));
    }
    mPopup = popup;
    // The controllers tell changes only: the envelope selected when the GUI opens is read here,
    // or a click would load into envelope 0 until the selector moves.
    if (GetEntryCount() != 0 && HasControllers())
    {
        // The id is ignored there, so -1 serves: the target is read from the first parameter in
        // any case.
        UpdateViewFromModel(-1);
    }
    PlacePresets();
}

// The base layout runs first, so the buttons copy the bounds the slots have after it. The
// placement is skipped until the children are collected, and again once a deletion has emptied the
// button list.
void MsegPresetBrowser::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (!mSlots.empty() && !mPresetButtons.empty() && mLeftButton != nullptr &&
        mRightButton != nullptr)
    {
        PlacePresets();
    }
}

// With 10 buttons, 4 slots and mFirstVisible at 3, buttons 3 to 6 take slots 0 to 3 and the others
// are hidden.
void MsegPresetBrowser::PlacePresets()
{
    const uint64_t slots = mSlots.size();
    // Copies: showing, hiding and moving tell listeners, which may delete buttons.
    const std::vector<SmartComponent*> buttons = mPresetButtons;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        SmartComponent* button = buttons[i];
        // The first test guards the subtraction, which is unsigned and would wrap for a button
        // left of the window.
        if (i >= mFirstVisible && i - mFirstVisible < slots)
        {
            button->setVisible(true);
            button->toFront(false);
            if (const SmartComponent* slot = mSlots[i - mFirstVisible].getComponent())
            {
                button->setBounds(slot->getBounds());
            }
        }
        else
        {
            button->setVisible(false);
            button->toBack();
        }
        // onSmartComponentDeleted empties mPresetButtons, so an empty list here means the local
        // copy may hold a pointer to a deleted button.
        if (mPresetButtons.empty())
        {
            // A deletion meanwhile: the buttons are forgotten.
            break;
        }
    }
    if (mLeftButton != nullptr)
    {
        mLeftButton->setEnabled(mFirstVisible != 0);
    }
    if (mRightButton != nullptr)
    {
        // With 10 buttons and 4 slots the right button goes off at first visible 6, where the last
        // slot shows the last button.
        mRightButton->setEnabled(slots + mFirstVisible != mPresetButtons.size());
    }
}

void MsegPresetBrowser::UpdateViewFromModel(int32_t /*id*/)
{
    // Parameter changes arrive from the host and the engine: a missing controller is logged,
    // never thrown at them.
    try
    {
        const size_t item = GetControllerChecked(0).GetItemIndex();
        const auto index =
            static_cast<int32_t>(std::min<size_t>(item, std::numeric_limits<int32_t>::max()));
        // Item 3 gives target 2, or 3 when indexed at zero. If the controller lookup throws, this
        // line is not reached and the earlier target stays.
        mTargetIndex = mIndexAtZero ? index : index - 1;
    }
    catch (const CException& error)
    {
        CLog::Log("gui", LogLevel::Error, "[Mseg Preset Browser] ", mName, ": ", error.what());
    }
}

void MsegPresetBrowser::onSmartComponentClicked(SmartComponent* component,
                                                const juce::MouseEvent& /*event*/)
{
    // After a deletion both scroll pointers are null, so a null component would otherwise compare
    // equal to the left button.
    if (component == nullptr)
    {
        return;
    }
    if (component == mLeftButton)
    {
        ScrollLeft();
        return;
    }
    if (component == mRightButton)
    {
        ScrollRight();
        return;
    }
    const auto found = std::find(mPresetButtons.begin(), mPresetButtons.end(), component);
    if (found != mPresetButtons.end())
    {
        LoadPreset(static_cast<size_t>(found - mPresetButtons.begin()));
    }
}

void MsegPresetBrowser::ScrollLeft()
{
    if (mFirstVisible == 0)
    {
        return;
    }
    // Comparing before subtracting keeps the unsigned value from wrapping: a step of 4 goes from 6
    // to 2, and from 3 to 0.
    mFirstVisible = mFirstVisible <= mScrollStep ? 0 : mFirstVisible - mScrollStep;
    PlacePresets();
}

void MsegPresetBrowser::ScrollRight()
{
    const uint64_t slots = mSlots.size();
    const uint64_t presets = mPresetButtons.size();
    if (slots + mFirstVisible == presets)
    {
        return;
    }
    // With more slots than presets the strip has nowhere to go: it stays at the start.
    const uint64_t last = presets > slots ? presets - slots : 0;
    // The distance to the largest 64-bit value; a step beyond it saturates instead of wrapping
    // round to a small start.
    const uint64_t room = std::numeric_limits<uint64_t>::max() - mFirstVisible;
    // With 10 presets, 4 slots and a step of 4 the start goes from 0 to 4, then to 6 rather than
    // 8, so the last page is full.
    mFirstVisible = std::min(mScrollStep > room ? std::numeric_limits<uint64_t>::max()
                                                : mFirstVisible + mScrollStep,
                             last);
    PlacePresets();
}

// Loads through the manager and wraps the load in an undo step where it can. Without a generator,
// preset manager or undo system the preset still loads, only without a step of its own.
void MsegPresetBrowser::LoadPreset(size_t preset)
{
    if (mManager == nullptr)
    {
        return;
    }
    DeclarativeUI::IParameterControllerGenerator* generator = GetGenerator();
    IPresetManager* presets = generator != nullptr ? generator->GetPresetManager() : nullptr;
    IUndoSystem* undo = presets != nullptr ? presets->GetUndoManager() : nullptr;
    // When a transaction is already open the load becomes part of it, and is neither begun,
    // announced to the history nor ended here.
    const bool ownTransaction = undo != nullptr && !undo->IsInTransaction();
    if (ownTransaction)
    {
        undo->BeginTransaction(kUndoName, false);
        // The history outlives the editor: a step replayed after the browser went does nothing.
        const juce::Component::SafePointer<MsegPresetBrowser> self(this);
        const auto announce = [self]
        {
            if (MsegPresetBrowser* browser = self.getComponent())
            {
                browser->mPresetLoaded();
            }
            return true;
        };
        // The same function serves undo and redo, since listeners hear the same signal either way;
        // the load itself signals further down.
        undo->AddLambdaChange(announce, announce, std::string());
    }
    if (mManager->LoadPreset(preset, mTargetIndex))
    {
        mPresetLoaded();
    }
    else
    {
        ShowLoadError();
    }
    // Reached after a successful load and after a reported failure, so that the transaction begun
    // above is closed in both cases.
    if (ownTransaction)
    {
        undo->EndTransaction(true);
    }
}

// Relies on LoadPreset having checked mManager. Without a popup the failure is neither logged nor
// shown.
void MsegPresetBrowser::ShowLoadError()
{
    if (mPopup == nullptr)
    {
        return;
    }
    const std::string text = mManager->GetErrorText();
    CLog::Log("gui", LogLevel::Error, "[Mseg Preset Browser] ", mName, ": ", text);
    mPopup->SetType(IMessagePopup::kTypeError);
    if (SmartComponent* message = mPopup->GetMessage())
    {
        // An empty error text hides the message component instead of leaving an empty one in view.
        message->setVisible(!text.empty());
        message->SetText(text);
    }
    mPopup->SetMessage(text);
    IMessagePopup::ButtonSlot& slot = mPopup->GetButtonSlot(0);
    if (slot.mButton != nullptr)
    {
        slot.mButton->SetText("Ok");
        slot.mButton->ShowComponent();
        slot.mButton->setVisible(true);
    }
    // Type, text and button are set on each failure, before the popup shows, so nothing left in
    // them from an earlier use of the popup remains.
    slot.mCallback = [] { return true; };
    slot.mCloses = true;
    mPopup->ShowComponent();
}

// One deletion drops all the buttons, whichever it was. Afterwards a click matches nothing,
// LayoutChildren places nothing, and a running PlacePresets stops.
void MsegPresetBrowser::onSmartComponentDeleted(SmartComponent* /*component*/)
{
    mPresetButtons.clear();
    mLeftButton = nullptr;
    mRightButton = nullptr;
}
} // namespace Kestavo::JuceKestavoLib
