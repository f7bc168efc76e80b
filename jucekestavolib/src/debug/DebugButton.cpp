#include "debug/DebugButton.h"

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "lookandfeel/AColour.h"

namespace Kestavo::JuceKestavoLib::Debug
{
std::unique_ptr<Button> CreateDebugButton(juce::Component& parent,
                                          DeclarativeUI::ISmartComponentListener* listener,
                                          const std::string& name, const std::string& text)
{
    auto button = std::make_unique<Button>(name, false);
    button->SetText(text);
    button->SetHitEverywhere(true);
    const AColour& palette = AColour::GetInstance();
    button->SetBackgroundColourInactive(palette.GetColour("popupmenu-bg"));
    button->SetBackgroundColourActive(juce::Colour(kDebugButtonOnArgb));
    const juce::Colour textColour = palette.GetColour("popupmenu-text");
    button->SetTextColourInactive(textColour);
    button->SetTextColourActive(textColour);
    button->ApplyStateColours(button->GetToggleState());
    if (listener != nullptr)
    {
        button->AddListener(listener);
    }
    parent.addAndMakeVisible(*button);
    return button;
}
} // namespace Kestavo::JuceKestavoLib::Debug
