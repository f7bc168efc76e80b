#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A LED bound to one parameter that it never writes: a square of the background colour whose
 * inner square, inset by 0.15 x the width on both axes, takes the foreground colour with an alpha
 * that follows the normalized value (0 at 0 and below, 255 at 1 and above). With an "image" the
 * ordinary painting comes first and the whole image is then stretched over the LED at an opacity
 * of the value (at most 1). Nothing is painted before the parameter's first update.
 * @thread message
 */
class Led : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    /** The inset of the inner square, as a share of the width. */
    static constexpr float kInsetShare = 0.15f;

    Led(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
        int32_t parameterId);
    ~Led() override;

    /** The "led" element: "param" (one parameter) and an optional "image"; an image that does not
        load throws. */
    static std::unique_ptr<Led> Create(const XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared);

    /** "ParameterValueChanged" (double: the normalized value), made when first asked for. */
    bool CreateSignalOnDemand(const std::string& name) override;

    /** The parameter changed: from now on the LED shows it. */
    void UpdateViewFromModel(int32_t id) override;

    void PaintSmartComponent(juce::Graphics& g) override;

    bool HasValue() const { return mHasValue; }

    /** The inner square of a LED of that size. */
    static juce::Rectangle<float> GetInnerBounds(float width, float height);

    /** The inner square's alpha for a normalized value; not a number counts as 0. */
    static juce::uint8 GetInnerAlpha(float value);

    /** The image's opacity for a normalized value: within 0 .. 1, not a number counts as 0. */
    static float GetImageOpacity(float value);

private:
    float ReadValue();

    bool mHasValue = false;
    std::unique_ptr<boost::signals2::signal<void(double)>> mParameterValueChanged;
};
} // namespace Kestavo::JuceKestavoLib
