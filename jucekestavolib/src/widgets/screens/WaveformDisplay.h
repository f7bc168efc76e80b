#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "waveformdisplay": one period of a basic shape (sine, triangle, rising saw, falling saw,
 * square) chosen by the parameter named "WaveForm" and shifted by the one named "Phase", drawn as
 * a glowing line over a lightly filled area, with a horizontal axis and, when centered, a
 * vertical one. The line and glow grow with the height relative to the height at load. Display
 * only: no mouse, no parameter writes. Painted in software.
 * @thread message
 */
class WaveformDisplay : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Shape : int32_t
    {
        kSine = 0,
        kTriangle = 1,
        kRisingSaw = 2,
        kFallingSaw = 3,
        kSquare = 4,
    };

    /** One name per id (its role); throws std::runtime_error when the lists differ in size. */
    WaveformDisplay(const std::string& name,
                    DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& ids, const std::vector<std::string>& names);
    ~WaveformDisplay() override;

    /** The parameters (a "multiple_params" entry is named by its title, else by its parameter's
        name), then "wave-color", "centered" and "axis-color" from the node itself. */
    static std::unique_ptr<WaveformDisplay> Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    /**
     * The value of every column i of n (t = i / n + phase) in -1 .. 1 before normalisation;
     * centered false mirrors the sine and shifts the others by half a period. Empty for a shape
     * outside 0 .. 4 or n of 0.
     */
    static std::vector<float> Samples(int32_t shape, int32_t n, float phase, bool centered);

    /** "WaveForm": int(4 x value); "Phase": the value; then a repaint. */
    void UpdateViewFromModel(int32_t id) override;
    /** Keeps the height at load and reads the parameters. */
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;

    /** The pixel row of a sample value for a height and the largest magnitude g (at least 1). */
    static int32_t RowOf(float value, float g, int32_t height);

    int32_t GetWaveform() const { return mWaveform; }

    float GetPhase() const { return mPhase; }

    bool IsCentered() const { return mCentered; }

    juce::Colour GetWaveColour() const { return mWaveColour; }

    juce::Colour GetAxisColour() const { return mAxisColour; }

    int32_t GetLoadHeight() const { return mLoadHeight; }

    /** height / load height; 1 while the load height is 0. */
    float GetScale() const;

private:
    std::map<int32_t, std::string> mNames;
    float mPhase = 0.0f;
    int32_t mWaveform = kSine;
    juce::Colour mAxisColour{0xFF000000u};
    juce::Colour mWaveColour{0xFF7F0000u};
    bool mCentered = true;
    int32_t mLoadHeight = 0;
};
} // namespace Kestavo::JuceKestavoLib
