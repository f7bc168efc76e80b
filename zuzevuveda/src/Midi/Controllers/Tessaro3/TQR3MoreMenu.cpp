/*
 * Builds the menu's lines from one flag, mIsMulti, and lets the chosen line run the callable
 * stored with it. The flag is read from the host each time the menu is shown, and the "SetIsMulti"
 * slot can replace it while the menu is visible. A preset change alone refreshes just the title.
 * UpdateContent must run after the flag changes, since it is where the flag turns into lines.
 */
#include "Midi/Controllers/Tessaro3/TQR3MoreMenu.h"

#include "CLog.h"
#include "Midi/Controllers/MidiControllerBrowser.h"
#include "Midi/IHardwareControllerHost.h"
#include "Midi/OutputHWManager.h"
#include "Preset/PresetDataId.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** Byte-wise: only a to z change, so UTF-8 sequences stay as they are. */
std::string AsciiUpperCase(std::string text)
{
    for (char& c : text)
    {
        // The bytes of a multi-byte UTF-8 character lie outside this range whether char is signed
        // or not, so "Pad é" becomes "PAD é".
        if (c >= 'a' && c <= 'z')
        {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}
} // namespace

TQR3MoreMenu::TQR3MoreMenu(std::string name, OutputHWManager* manager)
    : TQR3ActionListView(std::move(name), "Edit preset", manager)
{
    // With another kind of browser the menu still works, but its title then changes only when the
    // content is rebuilt.
    if (auto* browser = dynamic_cast<MidiControllerBrowser*>(mControllerBrowser))
    {
        // The callback captures this, so the connection is held in a scoped member that
        // disconnects when the menu is destroyed.
        mPresetChangedConnection = browser->ConnectPresetChanged(
            [this]
            {
                if (IsVisible())
                {
                    UpdateTitle();
                }
            });
    }
    mShownSignal.connect(
        [this]
        {
            // Read before the rebuild, because UpdateContent chooses the part lines from this
            // flag.
            mIsMulti = ReadIsMulti();
            UpdateContent(true);
            UpdateTitle();
        });
    RegisterSlot<void(int)>("SetIsMulti",
                            [this](int value)
                            {
                                // Nothing is lost by ignoring the value while hidden: the shown
                                // handler reads the flag again from the host.
                                if (!IsVisible())
                                {
                                    return;
                                }
                                mIsMulti = value > 0;
                                UpdateContent(true);
                            });
    // mIsMulti is still false here, so the first list is the one for a single preset until the
    // menu is shown.
    UpdateContent(true);
}

TQR3MoreMenu::~TQR3MoreMenu() = default;

bool TQR3MoreMenu::ReadIsMulti() const
{
    // No manager, host, preset manager or current preset all count as a single preset.
    IHardwareControllerHost* host = mManager != nullptr ? mManager->GetControllerHost() : nullptr;
    if (host == nullptr || !host->HasPresetManager())
    {
        return false;
    }
    const std::optional<JuceKestavoLib::PresetDataId> current = host->GetCurrentPresetId();
    return current.has_value() && current->IsTwoPartHostPreset();
}

void TQR3MoreMenu::UpdateTitle()
{
    IHardwareControllerHost* host = mManager != nullptr ? mManager->GetControllerHost() : nullptr;
    mList.mTitle = host != nullptr && host->HasPresetManager()
                       ? AsciiUpperCase(host->GetCurrentPresetName())
                       : std::string();
    Display(false);
}

void TQR3MoreMenu::UpdateContent(bool display)
{
    UpdateTitle();
    // The lines capture this pointer by value. When it is null they do nothing but still return
    // true.
    auto* browser = dynamic_cast<MidiControllerBrowser*>(mControllerBrowser);
    // Disabled until the last line is added, so the list is not marked enabled while half filled.
    mList.mEnabled = false;
    mList.Clear();
    const auto add = [this](const char* text, std::function<bool()> action) {
        mList.AddItem({text, std::move(action), std::nullopt});
    };
    add("EDIT PRESET",
        [browser]
        {
            if (browser != nullptr)
            {
                browser->OpenEditPreset();
            }
            return true;
        });
    // A multi preset gives four lines and a single one three, so index 1 means "REPLACE PARTS" in
    // the first case and "ADD PART 2" in the second.
    if (mIsMulti)
    {
        add("REPLACE PARTS",
            [browser]
            {
                if (browser != nullptr)
                {
                    browser->SetHotswappedSlot(1);
                }
                return true;
            });
        add("REMOVE PART 2",
            [browser]
            {
                if (browser != nullptr)
                {
                    browser->OpenRemovePartConfirmation();
                }
                return true;
            });
    }
    else
    {
        add("ADD PART 2",
            [browser]
            {
                if (browser != nullptr)
                {
                    browser->SetHotswappedSlot(2);
                }
                return true;
            });
    }
    add("KEYBOARD SETTINGS",
        [browser]
        {
            if (browser != nullptr)
            {
                browser->OpenKeyboardSettings();
            }
            return true;
        });
    mList.mEnabled = true;
    if (display && mReady)
    {
        Display(false);
    }
}

bool TQR3MoreMenu::SelectElement(size_t index)
{
    // at() throws for a bad index before anything is logged or run.
    const std::string& text = mList.mLines.at(index).mText;
    CLog::Log(kControllersCategory, LogLevel::Debug, "Selected element ", index, " => ", text);
    return mList.mLines.at(index).mPayload();
}
} // namespace Kestavo::ZuzevuvEda
