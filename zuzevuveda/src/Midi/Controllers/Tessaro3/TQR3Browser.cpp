#include "Midi/Controllers/Tessaro3/TQR3Browser.h"

#include "CLog.h"
#include "Midi/Controllers/Tessaro3/TQR3Format.h"
#include "Midi/IHardwareControllerHost.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <cstdio>
#include <utility>
#include <variant>

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** The keyboard browsers' errors go to this category, blank included. */
constexpr const char* kBrowserErrorCategory = "controllers ";
} // namespace

TQR3Browser::TQR3Browser(std::string name, OutputHWManager* manager)
    : MidiControllerBrowser(std::move(name), manager)
{
    RegisterSlot<void(int)>("SetKeyboardSettingsSlot",
                            [this](int value) { SetKeyboardSettingsColour(value); });
    RegisterSlot<void(int)>("SetEditPresetControl",
                            [this](int value) { SetEditPresetColour(value); });
    RegisterSlot<void(int)>("SetCurrentFilterCategory",
                            [this](int category) { SetCurrentFilterCategory(category); });
    RegisterSlot<void(int)>("SplitShortcutPressed", [this](int value) { OnSplitShortcut(value); });
    RegisterSlot<void(int, int)>("PartShortcutPressed",
                                 [this](int part, int value) { OnPartShortcut(part, value); });
    RegisterSlot<void()>("EnterEditPresetState", [this] { SetState(kEditingPreset, false); });
    RegisterSlot<void()>("EnterKeyboardSettingsState",
                         [this] { SetState(kKeyboardSettings, false); });
}

TQR3Browser::~TQR3Browser() = default;

std::string TQR3Browser::ColourText(uint32_t colour)
{
    char text[16] = {};
    std::snprintf(text, sizeof(text), "%x", static_cast<unsigned>(colour));
    return text;
}

bool TQR3Browser::IsShownPresetMulti() const
{
    return mOutputHWManager != nullptr &&
           mOutputHWManager->GetShownPreset().id.IsTwoPartHostPreset();
}

int32_t TQR3Browser::QueryPartTarget() const
{
    IHardwareControllerHost* host = GetControllerHost();
    return host != nullptr ? host->GetBrowserPartTarget() : 0;
}

bool TQR3Browser::HandleHardwareEvent(const HardwareEvent* event)
{
    if (event == nullptr)
    {
        return false;
    }
    if (mState == kConfirmingPartRemoval)
    {
        if (std::holds_alternative<HardwareEvent::BrowseStep>(event->mPayload))
        {
            return true;
        }
        if (const auto* validate = std::get_if<HardwareEvent::Validate>(&event->mPayload))
        {
            if (!validate->mPressed)
            {
                if (mOutputHWManager != nullptr)
                {
                    mOutputHWManager->RemoveSlotOnCurrentPreset(2);
                }
                SetState(kHome, false);
            }
            return true;
        }
    }
    return MidiControllerBrowser::HandleHardwareEvent(event);
}

void TQR3Browser::ChangeState(int64_t state, bool fromUndo)
{
    SetState(state, fromUndo);
}

int32_t TQR3Browser::ValidateHighlighted(int32_t /*value*/)
{
    return kNoState;
}

void TQR3Browser::OnControlledSlotChanged(int32_t part)
{
    const bool multi = IsShownPresetMulti();
    const bool highlighted =
        mOutputHWManager != nullptr && mOutputHWManager->IsShowingHighlighted();
    const int32_t target = QueryPartTarget();
    int32_t emitted = part;
    if (target == 1 || target == 2)
    {
        mControlledPartColour = GetSlotColour(target);
    }
    else if (highlighted)
    {
        mControlledPartColour = kHighlightColour;
        emitted = 0;
    }
    else if (!multi || part == 0)
    {
        mControlledPartColour = kDefaultColour;
    }
    else if (part == 1 || part == 2)
    {
        mControlledPartColour = GetSlotColour(part);
    }
    else
    {
        CLog::Log(kBrowserErrorCategory, LogLevel::Error, "[TQR3Browser] Slot does not exist ",
                  part);
    }
    UpdateGlobalColor();
    mControlledSlotChangedSignal(emitted);
    const uint32_t shown =
        multi && part != 0 ? (part == 1 ? kPart1Colour : kPart2Colour) : kDefaultColour;
    mControlledSlotColorChangedSignal(ColourText(shown));
}

uint32_t TQR3Browser::GetSlotColour(int32_t part) const
{
    return part == 1 ? kPart1Colour : part == 2 ? kPart2Colour : kDefaultColour;
}

void TQR3Browser::ReturnHome()
{
    SetState(kHome, false);
}

bool TQR3Browser::OpenAddOrReplaceSlot(const std::string& text)
{
    mAddOrReplaceTextSignal(text);
    SetState(kChoosingPartPreset, false);
    return true;
}

void TQR3Browser::OpenRemovePartConfirmation()
{
    SetState(kConfirmingPartRemoval, false);
}

void TQR3Browser::OpenKeyboardSettings()
{
    SetState(kKeyboardSettings, false);
}

void TQR3Browser::OpenEditPreset()
{
    SetState(kEditingPreset, false);
}

void TQR3Browser::SetHotswappedSlot(int32_t part)
{
    if (mOutputHWManager != nullptr)
    {
        mOutputHWManager->SelectSlot(part);
    }
    if (part > 0)
    {
        SetState(kChoosingPartPreset, false);
    }
}

bool TQR3Browser::AcceptsPresetChange(const JuceKestavoLib::PresetDataId& /*preset*/,
                                      bool /*first*/, bool /*second*/)
{
    return mChangingTo == kNoState || mChangingTo == kHome;
}

void TQR3Browser::OnSoftConnect(bool force)
{
    if (!force && mChangingTo == kNoState)
    {
        return;
    }
    if (force)
    {
        // The keyboard connected again and shows its own accent colour: the next update is
        // sent even when it is the colour sent last.
        mLastGlobalColour = kColourUnknown;
    }
    for (uint16_t button = TQR3Format::MessageId::kFirstSoftButton;
         button <= TQR3Format::MessageId::kLastSoftButton; ++button)
    {
        TQR3Format::Message clear(button);
        clear.SetField(0, TQR3Format::ByteValue{0});
        mMessageSignal(clear.Serialize());
    }
}

void TQR3Browser::SetState(int64_t state, bool fromUndo)
{
    if (state < 0 || state >= kNoState)
    {
        CLog::Log(kBrowserErrorCategory, LogLevel::Error,
                  "[TQR3Browser] Trying to set a state that does not exists. ", state);
        return;
    }
    CLog::Log(kControllersCategory, LogLevel::Debug, "Set state ", state);
    if (state == mState)
    {
        return;
    }
    const int32_t old = mState;
    mState = static_cast<int32_t>(state);
    ApplyStateChange(old, state, fromUndo);
}

void TQR3Browser::UpdateGlobalColor()
{
    uint32_t colour = mControlledPartColour;
    switch (mState)
    {
        case kBrowsingFilters:
        {
            const int32_t target = QueryPartTarget();
            colour = target == 1 || target == 2 ? GetSlotColour(target) : kDefaultColour;
            break;
        }
        case kKeyboardSettings:
            colour = mKeyboardSettingsColour;
            break;
        case kEditingPreset:
            colour = mEditPresetColour;
            break;
        default:
            break;
    }
    if (colour == mLastGlobalColour)
    {
        return;
    }
    mLastGlobalColour = colour;
    CLog::Log(kControllersCategory, LogLevel::Debug, "Set global color: ", ColourText(colour));
    TQR3Format::Message message(TQR3Format::MessageId::kGlobalColour);
    message.SetField(0, TQR3Format::ColourValue{colour});
    mMessageSignal(message.Serialize());
}

void TQR3Browser::OnStateChanging(int64_t oldState, int64_t newState, bool fromUndo)
{
    mChangingTo = static_cast<int32_t>(newState);
    OutputHWManager* manager = mOutputHWManager;
    switch (oldState)
    {
        case kBrowsingFilters:
            if (manager == nullptr)
            {
                break;
            }
            {
                manager->SetBrowsing(false);
                JuceKestavoLib::PresetBrowserController* browser = manager->GetPresetBrowser();
                if (QueryPartTarget() != 0)
                {
                    if (newState == kChoosingPartPreset)
                    {
                        UpdateGlobalColor();
                        return;
                    }
                    manager->ResetMappingSlot();
                }
                if (newState == kHome && !fromUndo && browser != nullptr)
                {
                    browser->LoadFirstResult();
                }
                break;
            }
        case kChoosingPartPreset:
            if (newState == kBrowsingFilters || manager == nullptr)
            {
                break;
            }
            if (newState == kConfirmingPartRemoval)
            {
                mSavedPart = QueryPartTarget();
            }
            manager->ResetMappingSlot();
            if (fromUndo && !mPresetPathToRestore.empty() && newState != kConfirmingPartRemoval)
            {
                if (JuceKestavoLib::PresetBrowserController* browser = manager->GetPresetBrowser())
                {
                    browser->LoadPresetFromPath(0, 0, mPresetPathToRestore, 0);
                }
                mPresetPathToRestore.clear();
            }
            break;
        case kConfirmingPartRemoval:
            if (fromUndo && manager != nullptr)
            {
                manager->SelectSlot(mSavedPart);
                if (mSavedPart > 0)
                {
                    SetState(kChoosingPartPreset, false);
                }
            }
            break;
        case kKeyboardSettings:
            if (manager != nullptr)
            {
                if (JuceKestavoLib::PresetBrowserController* browser = manager->GetPresetBrowser())
                {
                    browser->OnHardwareKeyboardSettings(false);
                }
            }
            break;
        case kEditingPreset:
            if (manager != nullptr)
            {
                if (JuceKestavoLib::PresetBrowserController* browser = manager->GetPresetBrowser())
                {
                    browser->OnHardwareEditPreset(false);
                }
            }
            break;
        default:
            break;
    }
    UpdateGlobalColor();
}

void TQR3Browser::OnStateChanged(int64_t newState)
{
    OutputHWManager* manager = mOutputHWManager;
    IHardwareControllerHost* host = GetControllerHost();
    switch (newState)
    {
        case kHome:
            if (manager == nullptr)
            {
                break;
            }
            if (host != nullptr && host->HasPresetManager())
            {
                manager->SetModifiedSnapshot(host->IsPresetModified());
            }
            {
                // A copy: showing it replaces the manager's shown preset.
                const JuceKestavoLib::PresetData shown = manager->GetShownPreset();
                manager->OnPresetChanged(shown, false, false);
            }
            break;
        case kBrowsingFilters:
            if (manager == nullptr)
            {
                break;
            }
            manager->SetRestoreFilterSelection(true);
            manager->SetBrowsing(true);
            manager->SetFilterCategory(mFilterCategory);
            manager->SetRestoreFilterSelection(false);
            break;
        case kChoosingPartPreset:
            if (QueryPartTarget() != 0 && host != nullptr && host->HasPresetManager())
            {
                if (JuceKestavoLib::IPresetManager* presets = host->GetHardwarePresetManager())
                {
                    mPresetPathToRestore = presets->GetCurrentPresetFilePath();
                }
            }
            break;
        case kKeyboardSettings:
        case kEditingPreset:
            if (manager == nullptr)
            {
                break;
            }
            if (JuceKestavoLib::PresetBrowserController* browser = manager->GetPresetBrowser())
            {
                if (newState == kKeyboardSettings)
                {
                    browser->OnHardwareKeyboardSettings(true);
                }
                else
                {
                    browser->OnHardwareEditPreset(true);
                }
            }
            break;
        default:
            break;
    }
    mChangingTo = kNoState;
    UpdateGlobalColor();
}

void TQR3Browser::OnPresetChangedHook(const JuceKestavoLib::PresetDataId& /*preset*/)
{
    mKeyboardSettingsColour = IsShownPresetMulti() ? kPart1Colour : kDefaultColour;
    UpdateGlobalColor();
}

void TQR3Browser::SetKeyboardSettingsColour(int32_t value)
{
    mKeyboardSettingsColour =
        IsShownPresetMulti() ? (value != 0 ? kPart2Colour : kPart1Colour) : kDefaultColour;
    UpdateGlobalColor();
}

void TQR3Browser::SetEditPresetColour(int32_t value)
{
    mEditPresetColour = value == 0 ? kPart1Colour : value == 1 ? kPart2Colour : kDefaultColour;
    UpdateGlobalColor();
}

void TQR3Browser::SetCurrentFilterCategory(int32_t category)
{
    if (category >= 0 && category < kFilterCategoryCount)
    {
        mFilterCategory = category;
        return;
    }
    CLog::Log(kBrowserErrorCategory, LogLevel::Error,
              "[TQR3Browser] Trying to set a filter category that does not exists. ", category);
}

void TQR3Browser::OnSplitShortcut(int32_t value)
{
    if (IHardwareControllerHost* host = GetControllerHost())
    {
        host->SetSplitPointModeFromHardware(value > 0);
    }
}

void TQR3Browser::OnPartShortcut(int32_t part, int32_t value)
{
    IHardwareControllerHost* host = GetControllerHost();
    if (host == nullptr || !mOutputHWManager->IsTessaroMk3())
    {
        return;
    }
    const int32_t shortcuts = host->FindInternalParamId("ControlPartShortcuts");
    if (shortcuts != -1)
    {
        host->SetHardwareParamValue(static_cast<ParamId>(shortcuts),
                                    ParamValue(value >= 1 ? 1.0f : 0.0f));
    }
    const bool known = static_cast<uint32_t>(part) <= 1u;
    mOutputHWManager->SetShortcutPart(known ? part : mOutputHWManager->GetShortcutPart(),
                                      value > 0);
    mOutputHWManager->UpdateTransposeLEDColors();
}
} // namespace Kestavo::ZuzevuvEda
