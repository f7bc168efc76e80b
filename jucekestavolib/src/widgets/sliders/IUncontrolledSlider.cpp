/*
 * Turns vertical mouse movement into values for a derived widget and draws the matching bar. A
 * press copies GetValue into a running drag value and notes the screen row; each drag applies the
 * movement since the previous event to that running value, clamps it and passes it to SetValue.
 * Standard exceptions from the mouse handlers, or from reading the value to paint, are logged
 * instead of reaching JUCE's event loop.
 */
#include "widgets/sliders/IUncontrolledSlider.h"

#include "CLog.h"
#include "graphics/ADrawable.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
IUncontrolledSlider::IUncontrolledSlider(const std::string& name)
    : SmartComponent(name)
{
    static_cast<void>(mReserved);
}

IUncontrolledSlider::~IUncontrolledSlider() = default;

void IUncontrolledSlider::mouseDown(const juce::MouseEvent& event)
{
    try
    {
        mDragging = true;
        mDragValue = GetValue();
        mLastScreenY = event.getScreenY();
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, getName().toStdString(), ": mouseDown: ", error.what());
    }
}

void IUncontrolledSlider::mouseDrag(const juce::MouseEvent& event)
{
    if (!mDragging)
    {
        return;
    }
    try
    {
        const int32_t y = event.getScreenY();
        const int32_t dy = y - mLastScreenY;
        mLastScreenY = y;
        // Screen rows grow downwards, so moving up gives a negative dy and a larger value: from
        // 0.5, 20 pixels up gives 0.5 + 0.2 = 0.7.
        float value = mDragValue - 0.01f * static_cast<float>(dy);
        const float lower = mBipolar ? -1.0f : 0.0f;
        if (value > 1.0f)
        {
            value = 1.0f;
        }
        else if (value < lower)
        {
            value = lower;
        }
        SetValue(value);
        // Stored only once SetValue has returned: when it throws, the next drag goes on from the
        // last accepted value.
        mDragValue = value;
        repaint();
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, getName().toStdString(), ": mouseDrag: ", error.what());
    }
}

void IUncontrolledSlider::mouseUp(const juce::MouseEvent&)
{
    try
    {
        // Cleared before GetValue, which may throw, so that the drag ends either way.
        mDragging = false;
        mDragValue = GetValue();
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, getName().toStdString(), ": mouseUp: ", error.what());
    }
}

juce::Rectangle<float> IUncontrolledSlider::GetBarBounds(float value) const
{
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // A value that is not a number draws no bar.
    const float a = std::isfinite(value) ? std::fabs(value) : 0.0f;
    if (mOrientation == 0)
    {
        if (mBipolar)
        {
            const float length = a * w / 2.0f;
            // The bar grows from the centre: at width 200, -0.5 has length 50 and covers 50 to
            // 100, while 0.5 covers 100 to 150.
            return {value > 0.0f ? w / 2.0f : w / 2.0f - length, 0.0f, length, h};
        }
        return {0.0f, 0.0f, a * w, h};
    }
    if (mBipolar)
    {
        const float length = a * h / 2.0f;
        return {0.0f, value > 0.0f ? h / 2.0f - length : h / 2.0f, w, length};
    }
    // Rows run downwards, so the bar stands on the bottom edge: at height 100, 0.25 gives y 75 and
    // height 25.
    return {0.0f, h - a * h, w, a * h};
}

void IUncontrolledSlider::PaintSmartComponent(juce::Graphics& g)
{
    // The smart component's look under the bar, the drawables that go over the content above it.
    ADrawable& look = GetCurrentDrawable();
    const std::string key = GetCurrentBackgroundImagePath();
    look.DrawBackground(g);
    if (HasImage(key))
    {
        const juce::Image image = GetImageFromCache(key);
        if (image.isValid())
        {
            g.drawImage(image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(),
                        image.getHeight());
        }
    }
    look.DrawBorder(g);
    look.DrawTextPart(g);

    float value = 0.0f;
    try
    {
        // A throw leaves 0, an empty bar, and the drawables and foreground are still painted.
        value = GetValue();
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, getName().toStdString(), ": paint: ", error.what());
    }
    g.setColour(mBarColour);
    g.fillRect(GetBarBounds(value));

    for (const std::unique_ptr<IDrawable>& drawable : GetFrontDrawables())
    {
        drawable->Draw(g);
    }
    look.DrawForeground(g);
}
} // namespace Kestavo::JuceKestavoLib
