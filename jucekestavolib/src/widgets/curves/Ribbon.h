#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "ribbon": a touch strip on one parameter. The press point is the centre (value 0.5); dragging
 * over the strip's width moves the value by half the range ((c + e - press x) x 0.5 / c, with
 * c = width - 1 and e the pointer's x, limited to 0 .. 1), a press within the outer 2 % takes the
 * edge as centre (the full range one way); the release springs back to 0.5. The thumb image
 * ("image", required on the element) is drawn in a height x height square while the strip is in
 * use and hidden one second after the value is back at 0.5 (a one-shot JUCE timer). The ribbon
 * takes the mouse even when disabled and replaces the base mouse handling. @thread message
 */
class Ribbon : public DeclarativeUI::SmartComponent,
               public DeclarativeUI::IViewControlled,
               public juce::Timer
{
public:
    static constexpr int kHideMs = 1000;

    Ribbon(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
           int32_t parameterId);
    ~Ribbon() override;

    /** Throws CException without "image" on the element, without a parameter or when the image
        cannot be set. */
    static std::unique_ptr<Ribbon> Create(const XmlNode* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(int32_t id) override;
    void timerCallback() override;

    /** Where the thumb's left edge is drawn now; none when nothing is drawn. */
    std::optional<int32_t> GetThumbLeft();

    bool IsTouched() const { return mTouched; }

    bool IsPressed() const { return mPressed; }

    bool IsDragging() const { return mDragging; }

    bool IsReleased() const { return mReleased; }

    int32_t GetPressX() const { return mPressX; }

    int32_t GetThumbX() const { return mThumbX; }

private:
    float PointerX(const juce::MouseEvent& event);
    float ReadValue();
    int32_t ImageWidth();

    int32_t mParamId;
    bool mTouched = false;
    bool mPressed = false;
    bool mDragging = false;
    bool mReleased = false;
    int32_t mPressX = -1;
    int32_t mThumbX = -1;
};
} // namespace Kestavo::JuceKestavoLib
