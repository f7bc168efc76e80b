#pragma once

#include "widgets/frame/ATopLevelComponent.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class Button;

/** What the "window" element declares, read before the window is built. */
struct AWindowSettings
{
    /** The look-and-feel's colours for the title. */
    static AWindowSettings Defaults();

    std::string mTitle;
    int32_t mTitleHeight = 26;
    bool mShowCloseButton = true;
    juce::Colour mTitleBackgroundColour;
    juce::Colour mTitleTextColour;
    juce::Colour mCloseButtonHoverColour{0x00FFFFFFu};
    juce::Colour mTitleSeparatorColour;
    /** Below 0: the title is centred. */
    float mTitleTextX = -1.0f;
    /** 0: the larger of title height − 10 and 40. */
    int32_t mCloseButtonSize = 0;
};

/**
 * A top-level panel with a title bar: a title text, its colours, a separator line and a close
 * button (a Button child named after the window + "_Close", showing the symbol font's cross).
 * @thread message
 */
class AWindow : public ATopLevelComponent
{
public:
    AWindow(const std::string& name, const AWindowSettings& settings);
    ~AWindow() override;

    /** The "window" element: defaults, ReadAttributes, the window, then the top-level
        attributes. */
    static std::unique_ptr<AWindow> Create(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared);

    /** The settings attributes, on the element or its style; "window-title" is required. */
    static void ReadAttributes(const XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared, AWindowSettings& settings);
    using ATopLevelComponent::ReadAttributes;

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    /** Where the title text is drawn: the title bar, from the scaled title text x when set. */
    juce::Rectangle<int> GetTitleTextArea() const;

    Button* GetCloseButton() const { return mCloseButton; }

    const std::string& GetTitle() const { return mTitle; }

    int32_t GetTitleHeight() const { return mTitleHeight; }

    float GetTitleRatio() const { return mTitleRatio; }

private:
    std::string mTitle;
    int32_t mTitleHeight;
    float mTitleRatio = 0.0f;
    bool mShowCloseButton;
    Button* mCloseButton = nullptr;
    float mTitleTextX;
    juce::Colour mTitleBackgroundColour;
    juce::Colour mTitleTextColour;
    juce::Colour mTitleSeparatorColour;
    /** Owns the close button until it becomes a smart child. */
    std::unique_ptr<Button> mPendingCloseButton;
};
} // namespace Kestavo::JuceKestavoLib
