#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/curves/ParamEQResponse.h"
#include "widgets/curves/points/DraggablePoint.h"
#include "xml_tools.h"

#include <array>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
struct WidgetRequest;
} // namespace DeclarativeUI

/** The GUI XML attributes of "param-eq". Colours are ARGB. */
struct ParamEQAttributes
{
    uint32_t mColour = 0;
    int32_t mPointSize = 10;
    int32_t mDecibelLines = 2;
    int32_t mFrequencyLines = 1;
    bool mDrawGrid = true;
    bool mDrawGlow = false;
    bool mInvertedQ = false;
    std::string mPinImage;
};

/**
 * The five-band parametric EQ editor ("param-eq"): a low shelf, three peaks and a high shelf
 * bound to 18 parameters (frequency, gain, Q for the peaks, enabled per band; a 19th selects a
 * band). It draws a logarithmic frequency grid, a dB grid, the bands' combined response with a
 * translucent fill under it and one draggable point per enabled band: a left drag sets the band's
 * frequency and gain, a right drag a peak's Q, a double click resets the gain to 0 dB, a press
 * selects the band. A drag is one host gesture per parameter it writes. The point's height
 * follows the normalized gain linearly, the curve the dB scale. @thread message
 */
class ParamEQ : public DeclarativeUI::SmartComponent,
                public DeclarativeUI::IViewControlled,
                public DraggablePoint::Owner
{
public:
    static constexpr size_t kBandCount = 5;
    static constexpr size_t kRoleCount = 18;
    static constexpr size_t kSelectionEntry = 18;

    /** Fills the record from the element (or its predefined style); a "pin-image" that does not
        load throws CException. */
    static void GetParamEQAttribute(ParamEQAttributes& attributes, const XmlNode* node,
                                    DeclarativeUI::SShared& shared);

    /** The factory of "param-eq": the attributes, the editor on the "param" ids, then the
        parameter attributes and the tooltip. */
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(const DeclarativeUI::WidgetRequest& request);

    /** Needs 18 ids (-1 for a role without a parameter); fewer throw CException, grid line counts
        outside 1 .. 1000 std::runtime_error. */
    ParamEQ(const std::string& name, const ParamEQAttributes& attributes,
            DeclarativeUI::IParameterControllerGenerator* generator,
            const std::vector<int32_t>& ids);
    ~ParamEQ() override;

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;
    /** Rings the band's point and writes index x 0.25 to the selection parameter (no
        notification); nothing without one or above band 4. */
    virtual void SelectBand(int32_t index);

    void UpdateViewFromModel(int32_t id) override;

    void PointDragged(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint& point, int index, juce::Point<int> position,
                       const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint& point, int index,
                            const juce::MouseEvent& event) override;

    /** Reads band k from its parameters, places its point and recomputes the coefficients. */
    void UpdateBand(size_t k);

    /** Truncation of point size x the render scale, at least 0. */
    int32_t GetPointSize() const;

    const ParamEQAttributes& GetAttributes() const { return mAttributes; }

    const ParamEQResponse& GetResponse() const { return mResponse; }

    DraggablePoint& GetPoint(size_t k) { return *mPoints.at(k); }

    int32_t GetSelectionId() const { return mSelectionId; }

    int32_t GetSelectedBand() const { return mSelectedBand; }

    /** The height when the children were loaded (0 before). */
    int32_t GetReferenceHeight() const { return mReferenceHeight; }

    juce::Colour GetGridColour() const { return mGridColour; }

    /** The grid lines the last paint drew (frequency and gain): at most one per pixel column and
        one per pixel row, whatever "freq-lines" and "dB-lines" ask for. */
    int32_t GetGridLinesDrawn() const { return mGridLinesDrawn; }

    // The entries of band k's roles.
    static size_t FrequencyEntry(size_t k);
    static size_t GainEntry(size_t k);
    static size_t QEntry(size_t k);
    static size_t EnabledEntry(size_t k);

private:
    /** The parameter of an entry; -1 when the entry has none. */
    int32_t IdAt(size_t entry) const;
    /** The entry's normalized value, or the fallback without a parameter. */
    float ValueAt(size_t entry, float fallback);
    /** Writes a bound entry with notification, opening its gesture first when asked. */
    void Write(size_t entry, float value, bool gesture);
    void CloseGestures();
    float Scale() const;
    void SetRing(size_t k, bool on);
    void DrawFrequencyGrid(juce::Graphics& g, float s);
    void DrawGainGrid(juce::Graphics& g, float s);

    std::vector<int32_t> mIds;
    ParamEQAttributes mAttributes;
    ParamEQResponse mResponse;
    int32_t mSelectionId = -1;
    int32_t mSelectedBand = 0;
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    juce::Colour mGridColour;
    int32_t mGridLinesDrawn = 0;
    int32_t mReferenceHeight = 0;
    float mQAtPress = 0.0f;
    /** The parameters whose edit gesture the current drag opened. */
    std::vector<int32_t> mOpenEdits;
};
} // namespace Kestavo::JuceKestavoLib
