#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/curves/ParamEQResponse.h"
#include "xml_tools.h"

#include <array>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
struct WidgetRequest;
} // namespace DeclarativeUI

/** The GUI XML attributes of the older "param-eq". Colours are ARGB; band ranges in Hz, -1 for
    none. */
struct DeprecatedParamEQAttributes
{
    uint32_t mColour = 0;
    int32_t mPointSize = 10;
    int32_t mMinFrequency = 12;
    int32_t mMaxFrequency = 20000;
    int32_t mDecibelLines = 2;
    int32_t mFrequencyLines = 11;
    std::array<int32_t, 4> mBandMinimums{-1, -1, -1, -1};
    std::array<int32_t, 4> mBandMaximums{-1, -1, -1, -1};
    bool mDrawGrid = true;
    bool mDrawGlow = false;
    std::string mPinImage;
};

/**
 * The older parametric EQ editor, which the GUI of the sibling product's secondary slots builds
 * for "param-eq": four bands (low shelf, two peaks, high shelf) on 14 parameters, its frequency
 * axis and the bands' frequency ranges from attributes, a framed grid with dB labels, a fill that
 * fades towards the middle, and numbered points (or a pin image) it paints itself. The mouse
 * picks the nearest enabled point: a left press moves the band there, a drag sets frequency and
 * gain, a right drag a peak's Q; the press begins one host gesture on the band's parameters and
 * the release ends it. @thread message
 */
class DeprecatedParamEQ : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::IViewControlled
{
public:
    static constexpr size_t kBandCount = 4;
    static constexpr size_t kRoleCount = 14;

    /** Fills the record from the element (or its predefined style); only one of "min-freq" and
        "max-freq", an axis that holds fewer than two frequency table points, or a "pin-image" that
        does not load throw CException. */
    static void GetParamEQAttribute(DeprecatedParamEQAttributes& attributes, const XmlNode* node,
                                    DeclarativeUI::SShared& shared);

    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(const DeclarativeUI::WidgetRequest& request);

    /** Needs 14 ids (-1 for a role without a parameter); fewer, or an axis the model cannot
        span, throw CException, grid line counts outside 1 .. 1000 std::runtime_error. */
    DeprecatedParamEQ(const std::string& name, const DeprecatedParamEQAttributes& attributes,
                      DeclarativeUI::IParameterControllerGenerator* generator,
                      const std::vector<int32_t>& ids);
    ~DeprecatedParamEQ() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;
    /** The id is not looked at: every band, the curve and the picture are refreshed. */
    void UpdateViewFromModel(int32_t id) override;

    /** The enabled band (1 .. 4) nearest to the position within the hit distance, -1 when none;
        a hit begins the gesture on the band's parameters. */
    int32_t HitTestBand(int32_t x, int32_t y);
    /** Writes band b's frequency and gain (or, right button, a peak's Q: the Q at the press less
        v) with notification. */
    void SetBandValues(int32_t band, float frequency, float value, bool rightButton);

    const DeprecatedParamEQAttributes& GetAttributes() const { return mAttributes; }

    const ParamEQResponse& GetResponse() const { return mResponse; }

    int32_t GetActiveBand() const { return mActiveBand; }

    juce::Colour GetGridColour() const { return mGridColour; }

    int32_t GetReferenceHeight() const { return mReferenceHeight; }

    /** The centre a band's point is painted at. */
    juce::Point<int> GetPointCentre(size_t k) const;

    /** The entries a band's gesture covers (-1 where there is none). */
    static std::vector<size_t> GestureEntries(int32_t band);

    /** The plot constants of the attributes; an axis the model cannot span throws CException. */
    static ParamEQPlotConstants PlotConstants(const DeprecatedParamEQAttributes& attributes);

private:
    int32_t IdAt(size_t entry) const;
    float ValueAt(size_t entry, float fallback);
    void Write(size_t entry, float value);
    void UpdateBand(size_t k);
    /** The widget takes no mouse while it (or a parent) is disabled, unless asked to. */
    bool IgnoresMouse() const;
    float Scale() const;
    void EndGesture();
    void DrawFrequencyGrid(juce::Graphics& g);
    void DrawGainGrid(juce::Graphics& g);
    void DrawPoints(juce::Graphics& g);

    std::vector<int32_t> mIds;
    DeprecatedParamEQAttributes mAttributes;
    ParamEQResponse mResponse;
    juce::Colour mGridColour;
    int32_t mActiveBand = -1;
    float mQAtPress = 0.0f;
    int32_t mReferenceHeight = 0;
    int32_t mPinHeight = 0;
    /** The parameters whose gesture the press began. */
    std::vector<int32_t> mOpenEdits;
};
} // namespace Kestavo::JuceKestavoLib
