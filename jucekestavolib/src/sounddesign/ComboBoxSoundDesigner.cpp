/*
 * Maps menu ids to names and back: Refill numbers the entries by their position in mPackNames, and
 * GetChosenName reverses that numbering. Both must therefore use the same list and the same two
 * ids after its end.
 */
#include "sounddesign/ComboBoxSoundDesigner.h"

#include "lookandfeel/JuceText.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <exception>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
using Controller = SoundDesignerModeController;
} // namespace

ComboBoxSoundDesigner::ComboBoxSoundDesigner(SoundDesignerModeController* controller)
    : mController(controller)
{
}

void ComboBoxSoundDesigner::Refill()
{
    clear(juce::dontSendNotification);
    mPackNames.clear();
    if (mController != nullptr)
    {
        try
        {
            mPackNames = mController->GetPackNames();
        }
        catch (const std::exception& error)
        {
            // The assignment did not happen, so the list stays empty and the two fixed entries get
            // ids 1 and 2.
            mController->SetStatus(Controller::kError, error.what());
            mController->RefreshInfoBar();
        }
    }
    const int count = static_cast<int>(mPackNames.size());
    for (int id = 1; id <= count; ++id)
    {
        const std::string& name = mPackNames[static_cast<std::size_t>(id - 1)];
        if (name.empty())
        {
            // The id is skipped, not reused: for "A", "", "B" the packs get 1 and 3, and the fixed
            // entries 4 and 5.
            continue;
        }
        juce::String shown = ToJuceString(name);
        if (shown.length() > kMaxShownCharacters)
        {
            shown = shown.substring(0, kMaxShownCharacters) + "...";
        }
        addItem(shown, id);
    }
    addSeparator();
    addItem(Controller::kFullResultList, count + 1);
    addItem(Controller::kFromSelection, count + 2);
}

std::string ComboBoxSoundDesigner::GetChosenName() const
{
    const int id = getSelectedId();
    const int count = static_cast<int>(mPackNames.size());
    if (id >= 1 && id <= count)
    {
        return mPackNames[static_cast<std::size_t>(id - 1)];
    }
    if (id == count + 1)
    {
        return Controller::kFullResultList;
    }
    if (id == count + 2)
    {
        return Controller::kFromSelection;
    }
    // Reached with id 0, when no item is selected.
    return getText().toStdString();
}

void ComboBoxSoundDesigner::mouseDown(const juce::MouseEvent& /*event*/)
{
    Refill();
    showPopup();
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
