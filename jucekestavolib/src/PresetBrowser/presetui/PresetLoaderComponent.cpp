/*
 * Builds the preset name field from its XML element and turns a press into a choice from the
 * preset popup menu. The menu object holds the current preset and part, so the hover text, the
 * shown name and the next opening of the menu read the same state. A press fires the open signal,
 * runs the base handling, shows the menu and ends in SetPreset, which tells the connected loader.
 * Slots and the open menu may delete the component, so the press checks after each of them that it
 * still exists.
 */
#include "PresetBrowser/presetui/PresetLoaderComponent.h"

#include "DeclarativeUI/components/SmartComponentDispatch.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetPartNames.h"

#include <map>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The transparent comparator std::less<> lets find take a string_view, so looking up an
// attribute's text builds no temporary string.
const std::map<std::string, std::int32_t, std::less<>>& GetModeNames()
{
    static const std::map<std::string, std::int32_t, std::less<>> modes{
        {"single", PresetPopupMenu::eMode_Single},
        {"multi", PresetPopupMenu::eMode_Multi},
        {"all", PresetPopupMenu::eMode_All},
    };
    return modes;
}

// The view is built from the stored size, so the text does not have to end in a null character.
// The attribute must not be null, and the view is valid only as long as the XML document's text.
std::string_view AttributeTextView(const XmlAttribute* attribute)
{
    return {attribute->value(), attribute->value_size()};
}
} // namespace

// Defaults are set first and only overwritten by attributes that are present, so a null node gives
// a component with mode all and both display options on. An unknown mode text also leaves mode
// all, without an error.
std::unique_ptr<PresetLoaderComponent> PresetLoaderComponent::Create(const XmlNode* node,
                                                                     const std::string& name,
                                                                     IPresetManager* presetManager)
{
    std::int32_t mode = PresetPopupMenu::eMode_All;
    bool displayMultiChild = true;
    const XmlAttribute* displayName = nullptr;
    if (node != nullptr)
    {
        if (const XmlAttribute* attribute = FindAttribute(node, "mode"))
        {
            const auto found = GetModeNames().find(AttributeTextView(attribute));
            if (found != GetModeNames().end())
            {
                mode = found->second;
            }
        }
        if (const XmlAttribute* attribute = FindAttribute(node, "display-multi-child"))
        {
            displayMultiChild = GetAttributeAsBool(attribute, name);
        }
        displayName = FindAttribute(node, "display-preset-name");
    }
    const bool displayPresetName = displayName == nullptr || GetAttributeAsBool(displayName, name);

    auto component =
        std::make_unique<PresetLoaderComponent>(name, presetManager, mode, displayMultiChild);
    component->SetPressClick(true);
    component->mDisplayPresetName = displayPresetName;
    return component;
}

PresetLoaderComponent::PresetLoaderComponent(const std::string& name, IPresetManager* presetManager,
                                             std::int32_t mode, bool displayMultiChild)
    : SmartComponent(name)
    , mPresetManager(presetManager)
    , mPresetMenu(presetManager, mode, displayMultiChild)
{
    // The signals are registered by address, so they have to stay members of this object under
    // these names.
    RegisterSignal("PresetLoader_OpenPopup", &mOpenPopupSignal);
    RegisterSignal("CurrentPresetNameHovered", &mNameHoveredSignal);
}

PresetLoaderComponent::~PresetLoaderComponent() = default;

std::string PresetLoaderComponent::GetHoveredText() const
{
    const PresetDataId& preset = mPresetMenu.mSelectedPreset;
    std::string text = preset.name;
    if (preset.mode == PresetDataId::eMode_Multi)
    {
        // Only a multi preset has a part to name: a preset "Duo" whose slot name is "Part A" gives
        // "Duo Part A", while a single preset gives its name alone.
        text += " " + BuildPartSlotName(mPresetMenu.mSelectedPart, preset.instrumentId).second;
    }
    return text;
}

void PresetLoaderComponent::mouseEnter(const juce::MouseEvent&)
{
    GuardCallback("mouseEnter", [this] { mNameHoveredSignal(GetHoveredText()); });
}

void PresetLoaderComponent::mouseExit(const juce::MouseEvent&)
{
    GuardCallback("mouseExit", [this] { mNameHoveredSignal(std::string()); });
}

void PresetLoaderComponent::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      // A disabled component still goes on when it is set to react to the mouse
                      // while disabled.
                      if (IsDisabledForEvents() && !GetReactToMouseWhenDisabled())
                      {
                          return;
                      }
                      // A slot may delete the component; nothing of it is touched after that.
                      juce::Component::SafePointer<PresetLoaderComponent> self(this);
                      mOpenPopupSignal(getName().toStdString());
                      if (self == nullptr)
                      {
                          return;
                      }
                      SmartComponent::mouseDown(event);
                      if (self == nullptr)
                      {
                          return;
                      }
                      // A result of 0 or less means that nothing was chosen. The component may
                      // have gone while the menu was open, so the pointer is tested before any
                      // member is read.
                      const std::int32_t chosen =
                          mPresetMenu.ShowPopupMenu(PresetPopupMenu::eKind_Packs, true);
                      if (chosen <= 0 || self == nullptr)
                      {
                          return;
                      }
                      // Copied because SetPreset writes the same menu member that a reference
                      // would point to, and then runs slots that may change it.
                      const PresetDataId chosenPreset = mPresetMenu.mSelectedPreset;
                      SetPreset(chosenPreset, true);
                  });
}

void PresetLoaderComponent::enablementChanged()
{
    GuardCallback("enablementChanged",
                  [this]
                  {
                      const juce::Colour colour = IsDisabledForEvents() ? GetDisabledOverlayColour()
                                                                        : juce::Colour(0x00FFFFFFu);
                      // Compares with the colour set before and tells the layer's repaint
                      // handler only on a change (the first call always sets it).
                      GetForeground().SetColour(colour);
                  });
    SmartComponent::enablementChanged();
}

void PresetLoaderComponent::SetPreset(const PresetDataId& identity, bool notify)
{
    // The menu's selection changes before the signal is fired, so a connected loader that reads it
    // from its slot finds the new preset.
    mPresetMenu.mSelectedPreset = identity;
    if (mDisplayPresetName)
    {
        SetText(identity.name);
    }
    repaint();
    if (notify)
    {
        if (StringSignal* changed = GetComponentChangedSignal())
        {
            (*changed)(getName().toStdString());
        }
    }
}

void PresetLoaderComponent::RefreshModifiedMarker()
{
    if (mDisplayPresetName)
    {
        // Without a manager the marker is empty, and appending it below leaves the text as it is.
        const std::string marker =
            mPresetManager != nullptr ? mPresetManager->GetModifiedMarker() : std::string();
        const std::string text = GetText();
        if (!text.empty())
        {
            // Only the last character is compared, which keeps repeated calls from piling up
            // markers: with the marker "*", "Pad" becomes "Pad*" and a second call changes
            // nothing.
            if (std::string(1, text.back()) != marker)
            {
                SetText(text + marker);
            }
        }
        else
        {
            // With no text shown yet, the name comes from the menu's current preset, so the marker
            // is not left standing alone.
            SetText(mPresetMenu.mSelectedPreset.name + marker);
        }
    }
    repaint();
}
} // namespace Kestavo::JuceKestavoLib
