#pragma once

#include "widgets/basic/Slider.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * A Slider with a second image strip ("hover-image") shown while the pointer is over it, and a
 * circular hit area ("hit-radius": the squared radius as a fraction of the half width's square).
 * The normal strip is drawn scaled to its width over the hover strip's, centred, so a smaller
 * normal strip and a larger hover strip share one centre. @thread message
 */
class HoverableSlider : public Slider
{
public:
    /**
     * The parameters and attributes as Slider::Create, the image always as a strip ("Can't find
     * image strip <path> for slider <name>"), the binding, then "hover-image" (required; a strip
     * that does not load is not reported), "hit-radius" (taken when above 0) and the size of the
     * wider first frame. Failures are CException.
     */
    static std::unique_ptr<HoverableSlider> Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared,
                                                   IMidiAssignmentManager* midi);

    HoverableSlider(const std::string& name, const SliderAttribute& attributes,
                    DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& paramIds);

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    bool hitTest(int x, int y) override;
    void PaintSmartComponent(juce::Graphics& g) override;

    const std::string& GetCurrentImageKey() const { return mCurrentImageKey; }

    float GetHitRadius() const { return mHitRadius; }

    /** Where the frame of the current key is drawn, in widget pixels. */
    juce::Rectangle<int> GetFrameArea();

private:
    std::string mCurrentImageKey = "image";
    float mHitRadius = 1.0f;
};
} // namespace Kestavo::JuceKestavoLib
