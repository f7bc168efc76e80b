/*
 * Builds a column of preset buttons for one song and sizes itself to that column. SetContent
 * discards the former buttons and makes new ones from the preset records, while a layout pass only
 * lays out and refits the existing ones. The buttons are owned by mPresetButtons and are also JUCE
 * children, so they are taken out of the child list before they are destroyed. Clicks are not
 * handled here: a button carries its song and preset positions for whoever listens to it.
 */
#include "userpreset_views/PlaylistLiveComponent.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "graphics/TextDrawable.h"
#include "widgets/displays/ZoomableComponent.h"

namespace Kestavo::JuceKestavoLib
{
PresetLiveComponent::PresetLiveComponent(const std::string& name, std::int32_t songPosition,
                                         std::int32_t presetPosition)
    : Button(name, false)
    , mSongPosition(songPosition)
    , mPresetPosition(presetPosition)
{
}

PlaylistLiveComponent::PlaylistLiveComponent(const std::string& name)
    : SmartComponent(name)
{
}

PlaylistLiveComponent::~PlaylistLiveComponent()
{
    // mPresetButtons is destroyed after this body, so the children are detached while they still
    // exist.
    for (const std::unique_ptr<PresetLiveComponent>& button : mPresetButtons)
        removeChildComponent(button.get());
}

std::unique_ptr<PlaylistLiveComponent> PlaylistLiveComponent::Create(const XmlNode* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    auto component = std::make_unique<PlaylistLiveComponent>(name);
    component->ReadAttributes(node, shared);
    return component;
}

void PlaylistLiveComponent::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    mContentViewport = dynamic_cast<ZoomableComponent*>(shared.FindComponent(kViewportName));
    if (mContentViewport == nullptr)
        KESTAVO_THROW("Cannot find zoomable parent of PlaylistLiveComponent(" +
                      getName().toStdString() + ") named " + kViewportName);
}

void PlaylistLiveComponent::SetContent(const std::string& songName, std::int32_t songPosition,
                                       const std::vector<PlaylistPresetRecord>& presets)
{
    mSongName = songName;
    // Keeps the records that get no button as well, so GetPresets() and GetButtons() can differ in
    // length and must not be indexed alike.
    mPresets = presets;
    for (const std::unique_ptr<PresetLiveComponent>& button : mPresetButtons)
        removeChildComponent(button.get());
    mPresetButtons.clear();
    const float scale = GetRenderScale();
    // The fraction is cut off. With itemHeight 60 and a scale of 1.5 a row is 90 high and its text
    // 39.6.
    const auto h = static_cast<std::int32_t>(scale * static_cast<float>(itemHeight));
    const juce::Font font = GetTextPart().GetFont();
    const juce::Colour textColour = GetTextPart().GetColour();
    GLRenderContext* context = FindGLContext();
    std::int32_t y = 0;
    for (const PlaylistPresetRecord& preset : mPresets)
    {
        if (preset.name.empty() || preset.filePath.empty())
            continue;
        // The position comes from the record and not from a loop count, so skipped records do not
        // shift what FindButton finds.
        auto button =
            std::make_unique<PresetLiveComponent>(preset.name, songPosition, preset.position);
        button->SetGLContext(context);
        button->setBounds(0, y, getWidth(), h);
        button->GetTextPart().SetRelativeBounds(juce::Rectangle<float>(
            0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(h)));
        button->SetTextColourInactive(textColour);
        button->SetText(preset.name);
        button->SetToggleState(false);
        button->GetTextPart().SetFont(font.withHeight(static_cast<float>(h) * 0.44f));
        button->GetTextPart().SetFontSize(static_cast<float>(h) * 0.44f);
        // Has to follow the text bounds and inactive colour set above: it shifts those bounds to
        // the text's left edge and replaces that colour with the attribute's.
        ApplyToItem(*button, scale);
        addAndMakeVisible(*button);
        y = button->getBottom();
        mPresetButtons.push_back(std::move(button));
    }
    FitToButtons();
}

void PlaylistLiveComponent::LayoutChildren()
{
    for (const std::unique_ptr<PresetLiveComponent>& button : mPresetButtons)
        button->LayoutChildren();
    SmartComponent::LayoutChildren();
    FitToButtons();
}

void PlaylistLiveComponent::FitToButtons()
{
    if (!mPresetButtons.empty())
    {
        // Rows are stacked from 0 without gaps, so the last bottom is the total height: three rows
        // of 90 give 270.
        setBounds(0, 0, getWidth(), mPresetButtons.back()->getBottom());
        setVisible(true);
    }
    else
    {
        const juce::Component* parent = getParentComponent();
        setBounds(0, 0, parent != nullptr ? parent->getWidth() : getWidth(), 1);
        setVisible(false);
    }
    repaint();
}

void PlaylistLiveComponent::RefreshButtonColours()
{
    for (const std::unique_ptr<PresetLiveComponent>& button : mPresetButtons)
        button->ApplyStateColours(button->GetToggleState());
}

// The pointer is borrowed from mPresetButtons and dangles after the next SetContent, which
// destroys the buttons.
PresetLiveComponent* PlaylistLiveComponent::FindButton(std::int32_t presetPosition) const
{
    for (const std::unique_ptr<PresetLiveComponent>& button : mPresetButtons)
        if (button->mPresetPosition == presetPosition)
            return button.get();
    return nullptr;
}
} // namespace Kestavo::JuceKestavoLib
