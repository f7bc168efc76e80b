/*
 * Makes the slider disappear while its painted parameter equals its default, in one of two ways
 * that exclude each other. In covering mode Paint fills the slider's face with a colour chosen at
 * that moment, and the mouse handlers only ask for a repaint. In hide-component mode
 * UpdateViewFromModel switches the component's alpha, while Paint and RepaintCovering do nothing.
 * SetAttributes picks the mode and attaches the listener, which the destructor detaches.
 */
#include "widgets/sliders/features/WithHideOnDefaultValue.h"

#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/sliders/FeatureAttribute.h"
#include "widgets/sliders/ISlider.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr juce::uint32 kUncovered = 0x00FFFFFFu;
/** A border thinner than this is drawn this thick (pixels). */
constexpr float kThinnestBorder = 0.1f;

/** Whether a pointer holds a button down over the component. */
bool IsPressed(const juce::Component& component)
{
    for (const juce::MouseInputSource& source : juce::Desktop::getInstance().getMouseSources())
    {
        // Compared with the component itself, so a press on one of its children does not count.
        if (source.isDragging() && source.getComponentUnderMouse() == &component)
        {
            return true;
        }
    }
    return false;
}
} // namespace

WithHideOnDefaultValue::~WithHideOnDefaultValue()
{
    // The slider (the composition's view) is still alive while its features go, but GetSlider
    // no longer answers here: the listened component was kept.
    if (mListened != nullptr)
    {
        mListened->removeMouseListener(&mMouseListener);
    }
}

void WithHideOnDefaultValue::AddAttributes(AttributeList& list)
{
    AddFeatureAttribute(list, "hidding-color", &WithHideOnDefaultValue::mHidingColour,
                        AttributeType::Colour, AttributeValue(ArgbColour(0xFF555555u)));
}

void WithHideOnDefaultValue::SetAttributes(const XmlNode* node, const std::string& componentName,
                                           DeclarativeUI::SShared& shared)
{
    static_cast<void>(componentName);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    mHidingColour =
        ReadColourAttributeOrDefault("hidding-color", node, style, mHidingColour, shared);
    mHideComponentMode =
        ReadBoolAttribute("hide-component-mode", node, style, false, shared.GetDoubleConstants());
    // JUCE repaints nothing of its own on a press: the covering is decided when painting.
    mMouseListener.mOnDown = [this](const juce::MouseEvent&) { RepaintCovering(); };
    mMouseListener.mOnUp = [this](const juce::MouseEvent&) { RepaintCovering(); };
    // A second call replaces the two handlers but does not add the listener again. The false below
    // leaves out the events of nested components.
    if (mListened == nullptr)
    {
        mListened = GetSlider();
        mListened->addMouseListener(&mMouseListener, false);
    }
}

void WithHideOnDefaultValue::RepaintCovering()
{
    if (!mHideComponentMode && IsOnDefault())
    {
        GetSlider()->repaint();
    }
}

bool WithHideOnDefaultValue::IsOnDefault()
{
    ISlider& slider = *GetSlider();
    // Without entries there is no value to compare, so such a slider stays visible.
    if (slider.GetEntryCount() == 0)
    {
        return false;
    }
    const int32_t id = slider.GetPaintedParamId();
    // Exact float comparison: a value of 0.5001 on a default of 0.5 already shows the slider.
    return slider.GetViewValue(id) == slider.GetViewDefaultValue(id);
}

void WithHideOnDefaultValue::UpdateViewFromModel()
{
    if (!mHideComponentMode)
    {
        return;
    }
    ISlider& slider = *GetSlider();
    const float alpha = IsOnDefault() ? 0.0f : 1.0f;
    if (slider.getAlpha() != alpha)
    {
        slider.setAlpha(alpha);
    }
}

juce::Colour WithHideOnDefaultValue::GetCoveringColour()
{
    ISlider& slider = *GetSlider();
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // isParentOf covers children at any depth but not the slider itself, so focus on the slider
    // alone leaves it covered.
    const bool focusInside = focused != nullptr && slider.isParentOf(focused);
    if (IsPressed(slider) || !IsOnDefault() || focusInside)
    {
        return juce::Colour(kUncovered);
    }
    return mHidingColour;
}

void WithHideOnDefaultValue::Paint(juce::Graphics& g)
{
    if (mHideComponentMode)
    {
        return;
    }
    const juce::Colour colour = GetCoveringColour();
    // Also taken when the hiding colour itself is fully transparent.
    if (colour.getAlpha() == 0)
    {
        return;
    }
    ISlider& slider = *GetSlider();
    float inset = 0.0f;
    if (slider.GetBorder())
    {
        const float thickness = slider.GetBorderPart().GetThickness();
        // A thickness of 0.05 insets the face by 0.1, a thickness of 2 by 2, and 0 or less by
        // nothing.
        inset = thickness > 0.0f ? std::max(thickness, kThinnestBorder) : 0.0f;
    }
    const juce::Rectangle<float> face = slider.getLocalBounds().toFloat().reduced(inset);
    g.setColour(colour);
    const float corners = slider.GetRoundedCornersSize();
    if (corners > 0.0f)
    {
        g.fillRoundedRectangle(face, corners);
    }
    else
    {
        g.fillRect(face);
    }
}
} // namespace Kestavo::JuceKestavoLib
