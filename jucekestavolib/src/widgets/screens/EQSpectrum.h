#pragma once

#include "widgets/screens/Spectrum.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * A colour that moves towards a target over a number of drawn frames, eased: step k of n shows
 * from.interpolatedWith(target, ApplyEasing(k / n, easing)). Idle (step index -1) it keeps its
 * current colour. @thread message (Step: the OpenGL pass, under the message-manager lock)
 */
class ColourFade
{
public:
    /** Towards c: a running fade continues from where it is; a new target restarts the steps. */
    void Start(juce::Colour c);

    /** One frame: the colour of the current step, then the next step; idle after step n. */
    juce::Colour Step();

    /** Straight to c, idle. */
    void Reset(juce::Colour c);

    /** At least 1. */
    void SetStepCount(int32_t count) { mStepCount = count < 1 ? 1 : count; }

    void SetEasing(uint32_t easing) { mEasing = easing; }

    bool IsRunning() const { return mStepIndex >= 0; }

    int32_t GetStepCount() const { return mStepCount; }

    int32_t GetStepIndex() const { return mStepIndex; }

    juce::Colour GetFrom() const { return mFrom; }

    juce::Colour GetCurrent() const { return mCurrent; }

    juce::Colour GetTarget() const { return mTarget; }

private:
    juce::Colour mFrom;
    juce::Colour mCurrent;
    juce::Colour mTarget;
    int32_t mStepCount = 1;
    int32_t mStepIndex = -1;
    uint32_t mEasing = 0;
};

/**
 * "eq_spectrum": a spectrum that draws filter responses (dB per pixel column) over the live
 * spectrum, fills between pairs of them and, in three modes, band points the user drags to edit
 * the filter's parameters.
 *
 * Modes ("filter-curve-type"):
 * - "feedback": the engine computes F curves and sends each as a data parameter of one float
 *   (dB) per pixel; the widget writes its width into a width parameter (normalized by its range)
 *   at every layout so that the engine knows how many values to send. A curve whose value count
 *   differs from the width, or whose mean reaches 60 dB, or that holds a value that is not
 *   finite, is not drawn.
 * - "force-eq": one curve computed here from a low shelf, a bell and a high shelf (frequency,
 *   gain, curve or Q each), three band points.
 * - "force-filter": one curve from a low-pass and a high-pass (frequency, resonance), two points.
 * - "simple-hp-lp": a band shape between a high-pass and a low-pass frequency, two points.
 * The frequency of pixel column i is the spectrum's point edge i (0 past the last edge); the
 * response scale is "filter-min-db" to "filter-max-db" (-30 to 20 dB).
 *
 * Pointer: a press within 20 pixels (times the render scale) of a band point picks it (the
 * edited band, written into "Edited_Band" when the widget has it); a drag moves it, writing
 * the band's parameters with notification inside one edit gesture per parameter (press to
 * release); a double click resets the band's gain, resonance or frequency to its default where
 * the parameter allows resets. The mouse handlers emit none of the smart component's signals, and
 * a press does not restart the spectrum's "db-auto-scale" range.
 *
 * Drawing: curves, fills, the band shape and the points in the OpenGL pass over the spectrum
 * (y upwards whatever "flip-curve" says); the dB legend of the response scale along the right
 * edge in software, after the spectrum's labels. Colour changes fade over
 * "fill-between-filters-fadein" milliseconds, one step per drawn frame.
 * @thread message (RenderOpenGL: the OpenGL render thread holding the message-manager lock)
 */
class EQSpectrum : public Spectrum
{
public:
    enum FilterCurveType : int32_t
    {
        kFeedback = 0,
        kForceEq = 1,
        kForceFilter = 2,
        kSimpleHpLp = 3,
    };

    enum PointStyle : int32_t
    {
        kDoubleCircle = 0,
        kSimpleCircle = 1,
    };

    /** The engine's curves and the width parameter (-1: none). */
    struct FeedbackParams
    {
        std::vector<int32_t> mFeedbackIds;
        int32_t mWidthId = -1;
    };

    /** Low shelf frequency, gain, curve; bell frequency, gain, Q; high shelf frequency, gain,
        curve. */
    struct ForceEqParams
    {
        std::array<int32_t, 9> mIds{};
    };

    /** Low-pass frequency, low-pass resonance, high-pass frequency, high-pass resonance. */
    struct ForceFilterParams
    {
        std::array<int32_t, 4> mIds{};
    };

    /** Band point 0 is the high-pass, band point 1 the low-pass. */
    struct SimpleHpLpParams
    {
        int32_t mHighPassId = -1;
        int32_t mLowPassId = -1;
    };

    /** The plain settings of the force EQ response (curves and Q normalized, 0 to 1). */
    struct EqSettings
    {
        float mLowShelfFrequency = 100.0f;
        float mLowShelfGain = 0.0f;
        float mLowShelfCurve = 0.0f;
        float mBellFrequency = 1000.0f;
        float mBellGain = 0.0f;
        float mBellQ = 0.0f;
        float mHighShelfFrequency = 10000.0f;
        float mHighShelfGain = 0.0f;
        float mHighShelfCurve = 0.0f;
    };

    /** The settings of the force filter response (resonances normalized); an inactive pass
        adds nothing (the low-pass at its range maximum, the high-pass at its minimum). */
    struct FilterSettings
    {
        float mLowPassFrequency = 20000.0f;
        float mLowPassResonance = 0.0f;
        bool mLowPassActive = false;
        float mHighPassFrequency = 20.0f;
        float mHighPassResonance = 0.0f;
        bool mHighPassActive = false;
    };

    /** One text of the dB legend and its rectangle. */
    struct LegendLabel
    {
        std::string mText;
        juce::Rectangle<float> mBounds;
    };

    /** Each mode's constructor binds the streams (Spectrum), a controller per parameter of the
        mode, sizes the filters (F in feedback mode, else 1) and registers the slots. */
    EQSpectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               std::vector<uint32_t>&& streamIds, const FeedbackParams& params);
    EQSpectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               std::vector<uint32_t>&& streamIds, const ForceEqParams& params);
    EQSpectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               std::vector<uint32_t>&& streamIds, const ForceFilterParams& params);
    EQSpectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               std::vector<uint32_t>&& streamIds, const SimpleHpLpParams& params);
    ~EQSpectrum() override;

    /**
     * "eq_spectrum": the parameters (ReadParamAttributes), "nb-spectrum-streams",
     * "edited-band-param" and "filter-curve-type", then the mode's parameters: by position in
     * feedback mode (S streams, F curves from "nb-filter-feedbacks", the width), by the titles
     * of "multiple_params" in the others ("Spectrum Stream k" binds stream k). Errors are
     * CException naming the widget; another "filter-curve-type" gives no widget (null).
     */
    static std::unique_ptr<EQSpectrum> Create(const XmlNode* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    /** The spectrum's attributes, then the filters' (per filter "-i" with several). */
    void ReadAttributes(const XmlNode* node, const std::string& name,
                        DeclarativeUI::SShared& shared, size_t streamCount) override;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

    /** Binds the streams, then reads the feedback curves. */
    void UpdateAfterChildrenLoading() override;
    /** Starts the timer, which keeps running while a stream is missing (the forced curves and
        the fades need it). */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    /** The spectrum's labels, then the dB legend of the response scale. */
    void PaintSmartComponent(juce::Graphics& g) override;
    /** The spectrum, then curves, fills, band shape and points. */
    void RenderOpenGL() override;
    /** The width parameter, per-pixel vertex lists, a recompute, the fades reset. */
    void LayoutChildren() override;
    /** A feedback curve, a band (recompute), the edited band, else a stream; -1: every one. */
    void UpdateViewFromModel(int32_t id) override;
    /** In the simple mode with an edited band: its frequency parameter, the value text "%.0f
        %s" of its plain value and unit (C locale), the value string the controller's text.
        Empty otherwise. */
    void GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list) override;
    /** The spectrum's pull, then the forced curve when a band changed; redraws while a fade
        runs. */
    void timerCallback() override;

    /** Curve 0 from the nine band parameters, one value per pixel column. */
    void ComputeEqResponse();
    /** Curve 0 from the four pass parameters, one value per pixel column. */
    void ComputeFilterResponse();

    /** The force EQ response (dB) at each frequency (Hz); 0 Hz gives the gain at DC. */
    static void EqResponse(const EqSettings& settings, const float* frequencies, size_t count,
                           float* out);
    /** The force filter response (dB) at each frequency (Hz); the high-pass gives -inf at 0. */
    static void FilterResponse(const FilterSettings& settings, const float* frequencies,
                               size_t count, float* out);

    /** The band point in OpenGL coordinates (y upwards from the bottom); (0, 0) in feedback
        mode or outside the bands. */
    GLPoint GetBandPoint(int32_t band) const;
    /** Whether the pointer (component coordinates, y downwards) lies within 20 pixels times
        the render scale of the point. */
    bool IsPointerNear(GLPoint point, juce::Point<int> pointer) const;
    /** 3 in force EQ, 2 in force filter and the simple mode, 0 in feedback mode. */
    int32_t GetBandCount() const;
    /** The band under the pointer in the mode's picking order; -1 for none. */
    int32_t PickBand(juce::Point<int> pointer) const;

    /** The frequency (Hz) of a pixel column: point edge c, 0 past the last edge. */
    float PixelFrequency(size_t column) const;

    /** The legend PaintSmartComponent paints now. */
    std::vector<LegendLabel> GetLegendLabels() const;

    // Slot bodies (filter indexes from 1; others are logged on "gui" and change nothing).
    void DisplayFilter(int index, int show);
    void SetFilterMinDb(int db);
    void SetFilterMaxDb(int db);
    void FillBetweenFilters(const std::string& pair, int on);
    void SetFillBetweenFiltersColour(const std::string& hex);
    void SetFilterColour(const std::string& hex, int index);
    void SetControlPointsColour(const std::string& hex);
    void SetSelectedPointBorderColour(const std::string& hex);

protected:
    /** F filters in feedback mode, 1 otherwise. */
    void ResizeFilterArrays(size_t count);
    void RegisterFilterSlots();

private:
    friend class EQSpectrumTestAccess;

    struct Filter
    {
        std::vector<float> mCurve; // dB per pixel column
        std::vector<GLPoint> mVertices;
        std::vector<float> mStroke;
        juce::Colour mColour{0xFFFFE4C4u};
        float mThickness = 4.0f;
        uint8_t mFillingAlpha = 0;
        bool mDisplayed = true;
        bool mValid = true;
        bool mBuilt = false; // the vertex list matches the curve in this frame
        ColourFade mFade;
    };

    /** Curve 0 sized to the pixel columns and their frequencies computed, when the widget is in
        the forced mode `curveType`; nullptr otherwise. */
    Filter* PrepareForcedCurve(int32_t curveType);

    EQSpectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               std::vector<uint32_t>&& streamIds, FilterCurveType type,
               std::vector<int32_t> feedbackIds, int32_t widthId, std::vector<int32_t> bandIds);

    /** Reads curve k from its feedback parameter's data. */
    void ReadFeedbackCurve(size_t k);
    /** The parameter's plain value (its range over its normalized value). */
    float Plain(int32_t id);
    /** The parameter's normalized value. */
    float Normalized(int32_t id);
    /** The band's parameter that a vertical drag edits (gain, resonance; the curve or Q with
        the right button); the frequency for the simple mode. */
    int32_t VerticalParam(int32_t band, bool curve) const;
    int32_t FrequencyParam(int32_t band) const;
    int32_t CurveParam(int32_t band) const;
    /** The parameters a drag of the band writes, for its edit gesture. */
    std::vector<int32_t> DragParams(int32_t band, bool curve) const;
    void EndGesture();
    void ResetToDefault(int32_t id);
    bool HasFilter(int index, const char* slot) const;
    /** Two filter numbers "i,j" from 1 to the filter count, as indexes from 0. */
    bool ParseFilterPair(const std::string& text, std::pair<size_t, size_t>& pair) const;
    /** The vertex list of filter k for the current curve and scale; false when the curve has
        not one value per pixel. */
    bool BuildFilterVertices(size_t k);
    void DrawBandShape(float scale);
    void DrawBandPoints(float scale);
    void RedrawFilters();

    int32_t mFilterCurveType;
    std::vector<int32_t> mFeedbackIds;
    int32_t mWidthId;
    std::vector<int32_t> mBandIds;
    int32_t mEditedBandId = -1;
    int32_t mEditedBand = -1;

    std::vector<Filter> mFilters;
    std::vector<std::pair<size_t, size_t>> mFillPairs;
    juce::Colour mFillColour{0xFFFFE4C4u};
    ColourFade mFillFade;
    int32_t mFadeSteps = 1;

    float mFilterMinDb = -30.0f;
    float mFilterMaxDb = 20.0f;
    juce::Colour mLegendColour{0xFFFFE4C4u};
    juce::Colour mControlPointsColour{0xFFFFFFFFu};
    juce::Colour mSelectedPointFillColour{0xFF555555u};
    juce::Colour mSelectedPointBorderColour{0xFF555555u};
    bool mRightClickControl = false;
    int32_t mPointStyle = kDoubleCircle;
    bool mResetFrequency = true;
    bool mRecompute = false;
    bool mTimerWanted = false;

    juce::Point<int> mLastPointer{-100, -100};
    int32_t mDraggedBand = -1;
    juce::Point<int> mGrabOffset;
    std::vector<int32_t> mGestureIds;
    std::vector<float> mStrip; // the band shape's stroke
    std::vector<float> mQuads; // the fills' vertex list
    std::vector<float> mPixelFrequencies;
};
} // namespace Kestavo::JuceKestavoLib
