#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A small bar slider that no parameter binds: it draws a filled bar for a value in 0 .. 1 (-1 .. 1
 * when bipolar) and changes the value by vertical drags, 100 pixels up adding 1.0 whatever the
 * orientation. Where the value comes from and where it goes is the derived widget's, through
 * GetValue and SetValue.
 *
 * Presses, drags and releases are the bar's own: they emit none of the smart component's mouse
 * signals and call none of its listeners. Move, enter, exit and double click stay the smart
 * component's. @thread message
 */
class IUncontrolledSlider : public DeclarativeUI::SmartComponent
{
public:
    explicit IUncontrolledSlider(const std::string& name);
    ~IUncontrolledSlider() override;

    /** The value to draw and to start a drag from. */
    virtual float GetValue() = 0;
    /** A new value chosen by the user. */
    virtual void SetValue(float value) = 0;

    // JUCE callbacks.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // SmartComponent.
    /** The look, the bar in the bar colour (the magnitude of the value), then the drawables over
        the content. */
    void PaintSmartComponent(juce::Graphics& g) override;

    /** The bar's rectangle for a value, in the component's coordinates. */
    juce::Rectangle<float> GetBarBounds(float value) const;

    bool IsBipolar() const { return mBipolar; }

    void SetBipolar(bool bipolar) { mBipolar = bipolar; }

    /** 0 along the width, any other value along the height. */
    int32_t GetOrientation() const { return mOrientation; }

    void SetOrientation(int32_t orientation) { mOrientation = orientation; }

    juce::Colour GetBarColour() const { return mBarColour; }

    void SetBarColour(juce::Colour colour) { mBarColour = colour; }

    bool IsDragging() const { return mDragging; }

    float GetDragValue() const { return mDragValue; }

private:
    int32_t mReserved = 0;
    bool mBipolar = false;
    int32_t mOrientation = 0;
    juce::Colour mBarColour{0xFF00FFFFu};
    bool mDragging = false;
    float mDragValue = -1.0f;
    int32_t mLastScreenY = 0;
};
} // namespace Kestavo::JuceKestavoLib
