#include "Midi/Controllers/Tessaro3/TQR3BrowsePresetsScreen.h"

#include "Midi/Controllers/MidiControllerBrowser.h"
#include "Midi/Controllers/Tessaro3/TQR3Icons.h"
#include "Midi/IHardwareControllerHost.h"
#include "Midi/OutputHWManager.h"
#include "Preset/PresetData.h"
#include "Preset/PresetDataId.h"

#include <optional>
#include <utility>
#include <variant>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr int32_t kTwoPartKind = 60;
} // namespace

TQR3BrowsePresetsScreen::TQR3BrowsePresetsScreen(std::string name, OutputHWManager* manager)
    : TQR3Screen2L(std::move(name), manager)
{
    RegisterSlot<void(int)>("SetSelectedIcon",
                            [this](int value)
                            {
                                mSelectedIcon = static_cast<uint32_t>(value) <= 2u
                                                    ? static_cast<uint16_t>(value)
                                                    : uint16_t{0};
                                Display(false);
                            });
    if (auto* browser = dynamic_cast<MidiControllerBrowser*>(mControllerBrowser))
    {
        mPresetChangedConnection = browser->ConnectPresetChanged(
            [this]
            {
                UpdateIcons();
                Display(false);
            });
        mPresetModifiedConnection = browser->ConnectPresetModified(
            [this]
            {
                UpdateName();
                Display(false);
            });
    }
}

TQR3BrowsePresetsScreen::~TQR3BrowsePresetsScreen() = default;

bool TQR3BrowsePresetsScreen::HandleHardwareEvent(const HardwareEvent* event)
{
    if (event == nullptr || mControllerBrowser == nullptr || mManager == nullptr)
    {
        return false;
    }
    if (const auto* step = std::get_if<HardwareEvent::BrowseStep>(&event->mPayload))
    {
        mManager->BrowseResult(step->mStep, false);
        return true;
    }
    if (const auto* validate = std::get_if<HardwareEvent::Validate>(&event->mPayload))
    {
        if (!validate->mPressed)
        {
            if (mHotswapSlot)
            {
                mManager->ValidatePreset(false);
            }
            else
            {
                mManager->BrowseResult(0, true);
            }
        }
        return true;
    }
    return false;
}

void TQR3BrowsePresetsScreen::UpdateContent(bool display)
{
    if (mControllerBrowser == nullptr)
    {
        return;
    }
    UpdateIcons();
    if (display)
    {
        Display(false);
    }
}

void TQR3BrowsePresetsScreen::UpdateName()
{
    if (mManager == nullptr)
    {
        return;
    }
    std::string name = mManager->GetPresetDisplayName(mManager->GetShownPreset());
    if (!mManager->IsHighlighted() && mManager->GetModifiedSnapshot())
    {
        name += "*";
    }
    mLine1.mText = CutAtLineFeed(name);
}

void TQR3BrowsePresetsScreen::UpdateIcons()
{
    if (mControllerBrowser == nullptr || mManager == nullptr)
    {
        return;
    }
    UpdateName();
    const JuceKestavoLib::PresetDataId& shown = mManager->GetShownPreset().id;
    IHardwareControllerHost* host = mManager->GetControllerHost();
    const std::optional<JuceKestavoLib::PresetDataId> loaded =
        host != nullptr ? host->GetCurrentPresetId() : std::nullopt;
    const bool hasPresets = host != nullptr && host->HasPresetManager();

    int32_t leftKind = 0;
    int32_t rightKind = 0;
    if (mManager->IsHighlighted())
    {
        leftKind = shown.instrumentId == kTwoPartKind ? shown.instrumentPart1 : shown.instrumentId;
        // Throws while the preset manager has no browser controller.
        const int32_t part = hasPresets ? host->GetBrowserPartTarget() : 0;
        if (part == 1)
        {
            rightKind = loaded ? loaded->instrumentPart2 : 0;
        }
        else if (part != 0)
        {
            rightKind = leftKind;
            leftKind = loaded ? loaded->instrumentPart1 : 0;
        }
        else
        {
            rightKind = shown.instrumentPart2;
        }
    }
    else if (loaded)
    {
        leftKind = loaded->instrumentId;
        if (leftKind == kTwoPartKind)
        {
            leftKind = loaded->instrumentPart1;
            rightKind = loaded->instrumentPart2;
        }
    }

    const std::optional<uint16_t> leftIcon = TQR3Format::InstrumentIcon(leftKind);
    const std::optional<uint16_t> rightIcon = TQR3Format::InstrumentIcon(rightKind);
    if (!mHotswapSlot || rightIcon)
    {
        mLeftIcon = leftIcon;
        mRightIcon = rightIcon;
        if (!mHotswapSlot)
        {
            const std::string& kindText = shown.subtype.empty() ? shown.type : shown.subtype;
            mLine2.mText =
                mSplitShortcutShown ? std::string(kSplitShortcutText) : CutAtLineFeed(kindText);
        }
    }
    else
    {
        // A part being swapped shows the browsed instrument on both sides.
        mLeftIcon = leftIcon;
        mRightIcon = leftIcon;
    }
}
} // namespace Kestavo::ZuzevuvEda
