#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "math/mapping/ValueRange.h"
#include "widgets/curves/points/DraggablePoint.h"
#include "widgets/screens/LogFrequencyScale.h"
#include "widgets/screens/MultiBandEQBand.h"
#include "xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "multibandeq": an equaliser editor that draws the combined magnitude response of its bands
 * (the "band" children: low shelf, high shelf, peak) on a logarithmic axis from 10 Hz to 30 kHz
 * and a linear one from -15 dB (bottom) to +15 dB (top), one draggable point per band.
 *
 * Pointer, on a band's point: a left drag sets the band's frequency (the column under the point)
 * and gain (its height); a right drag changes its Q by 1/600 of the normalized value per pixel
 * (the other way for a band with negative gain), as does the wheel; a double click sets the gain
 * to 0 dB. Each drag is one edit gesture of the parameters it writes; a double click and a wheel
 * step are one each. A press selects the band through "EditedBand" when it is bound.
 *
 * Parameter roles of the element's "multiple_params": "EditedBand" (the selected band's item
 * index; as many items as bands) and "Scale" (a normalized factor of the drawn curve around the
 * 0 dB line). Both optional.
 *
 * Painted in software: background, the 0 dB line, the frequency grid (decades full, the other
 * lines at half the grid colour's alpha), the area between the curve and the 0 dB line with a
 * vertical gradient clear at the middle, and the curve in the foreground colour.
 * @thread message
 */
class MultiBandEQ : public DeclarativeUI::SmartComponent,
                    public DeclarativeUI::IViewControlledWithParamList,
                    public DraggablePoint::Owner,
                    public Band::Owner
{
public:
    enum Role : size_t
    {
        kEditedBandRole = 0,
        kScaleRole = 1,
        kRoleCount = 2,
    };

    /** The display's gain axis, dB. */
    static constexpr float kMinDisplayGain = -15.0f;
    static constexpr float kMaxDisplayGain = 15.0f;
    /** A column's response is drawn no lower than this (-120 dB). */
    static constexpr float kMinMagnitude = 1e-6f;
    /** The side of a band's point at render scale 1, pixels. */
    static constexpr int kPointSize = 64;
    /** The fill colour that means "the foreground colour". */
    static constexpr uint32_t kUnsetFillColour = 0x00FFFFFFu;

    static const std::vector<std::string>& RoleNames();

    MultiBandEQ(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<std::string>& titles, const std::vector<int32_t>& ids);
    ~MultiBandEQ() override;

    /**
     * "multibandeq": the parameters, "grid-color" (the element only), "line-thickness" and
     * "pretty-alpha-amount" (expressions), "alpha-color", the point style, then the bands.
     * Errors are CException: the bands' (ReadBands) and, when "EditedBand" is bound with another
     * number of values than bands, "multibandeq " + name + ": the number of bands (n) must match
     * the number of values in the EditedBand param (m).".
     */
    static std::unique_ptr<MultiBandEQ> Create(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    /**
     * Every "band" child in document order: its parameters (titles "Freq", "Gain", "Q",
     * "Active", "FreqControl"), "type" (required: "LowShelf", "HiShelf" or "Peak", exactly;
     * another throws "[MultiBandEQ] Unknown band type : " + type + ".") and the
     * "default-freq-mapping", "default-gain-mapping", "default-q-mapping" flags; a point named
     * the EQ's name and the band index for each.
     */
    void ReadBands(const XmlNode* node, DeclarativeUI::SShared& shared);

    /** The curve's y per column from the product of the active bands' responses. */
    void UpdateCurve();
    /** Shows point i when its band is active and centres it on the band's frequency and gain. */
    void PlacePoint(size_t i);
    /** Marks the point of "EditedBand"'s item index selected and the others not. */
    void UpdateSelectedBand();

    /** Pixel frequencies, grid, point sizes, band responses, curve and points; an EQ less than
        2 pixels wide or high lays out no columns and places no points. */
    void LayoutChildren() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    /** "EditedBand": the selection; "Scale": a repaint; -1: both and every band. */
    void UpdateViewFromModel(int32_t id) override;

    void PointDragged(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint& point, int index, juce::Point<int> position,
                      const juce::MouseEvent& event) override;
    void PointReleased(DraggablePoint& point, int index, juce::Point<int> position,
                       const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint& point, int index,
                            const juce::MouseEvent& event) override;
    void PointWheelMoved(DraggablePoint& point, int index, const juce::MouseEvent& event,
                         const juce::MouseWheelDetails& wheel) override;

    void OnBandChanged(Band& band, unsigned index) override;

    /**
     * Slot bodies, hexadecimal ARGB ("ff00ff00", also "0x"-prefixed). Another text is logged on
     * "gui" and changes nothing. "SetPointsColor" colours the owner's style and every point,
     * repainting those whose colour changed; "SetAlphaColor" sets the fill colour (00FFFFFF: the
     * foreground colour).
     */
    void SetPointsColour(const std::string& hex);
    void SetAlphaColour(const std::string& hex);

    /** The ARGB value of a hexadecimal text of 1 to 8 digits, "0x" allowed; none otherwise. */
    static std::optional<uint32_t> ParseHexColour(const std::string& text);

private:
    friend class MultiBandEQTestAccess;

    /** The alpha of the fill gradient at the top and bottom edges. */
    uint8_t GetEdgeFillAlpha() const;

    /** The fill colour, or the foreground colour while the fill colour is unset. */
    juce::Colour GetEffectiveFillColour();

    /** The drawn y of a column: the curve around the middle line by "Scale"; the middle line
        for a value that is not finite. */
    float DrawnY(size_t column);

    int32_t GetRoleId(size_t role) const { return GetParamList().at(role); }

    /** "Scale"'s normalized value, 1 without it. */
    float CurveScale();

    bool HasColumns() const { return !mPixelFrequencies.empty(); }

    std::vector<std::unique_ptr<Band>> mBands;
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    std::vector<float> mPixelFrequencies;
    std::vector<float> mCurve;
    std::vector<size_t> mGridColumns;
    std::vector<size_t> mDecadeColumns;
    LogFrequencyScale mFrequencyScale{10.0f, 30000.0f};
    MappingTools::ValueRange mDisplayGainRange{kMinDisplayGain, kMaxDisplayGain, 1, 0.0f};
    juce::Colour mGridColour{0xFF000000u};
    juce::Colour mFillColour{kUnsetFillColour};
    float mLineThickness = 2.0f;
    float mFillAlpha = 0.4f;
    float mLastDragY = 0.0f;
};
} // namespace Kestavo::JuceKestavoLib
