#pragma once

#include "PresetBrowser/filters/SmartFilledComponent.h"

#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A filter widget whose add entry " + " can be typed into ("editablesmartfilledcomponent"):
 * opened, the entry widens to "edit-width" in "edit-text-color"; a typed name becomes a new
 * selected item with " + " still last, an empty one puts " + " back as a square item.
 * @thread message
 */
class EditableSmartFilledComponent : public SmartFilledComponent
{
public:
    static constexpr int32_t kDefaultEditWidth = 100;
    static constexpr uint32_t kDefaultEditTextColour = 0xFFFFFFFFu;

    EditableSmartFilledComponent(const std::string& name, const FilledComponentSettings& settings,
                                 int32_t editWidth, juce::Colour editTextColour);
    ~EditableSmartFilledComponent() override;

    /** The filled-component attributes, "edit-width" (expression) and "edit-text-color", from
        the node or its "predefined-style". Failures are CException. */
    static std::unique_ptr<EditableSmartFilledComponent>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    int32_t GetEditWidth() const { return mEditWidth; }

    juce::Colour GetEditTextColour() const { return mEditTextColour; }

    void onSmartComponentStateChanged(DeclarativeUI::SmartComponent* component) override;

private:
    int32_t mEditWidth;
    juce::Colour mEditTextColour;
    /** Set while a typed name is committed: the toggles it sets are no edit. */
    bool mCommitting = false;
};
} // namespace Kestavo::JuceKestavoLib
