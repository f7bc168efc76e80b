#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/DragGestures.h"
#include "xml_tools.h"

#include <array>
#include <boost/signals2/signal.hpp>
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
} // namespace DeclarativeUI

/**
 * "samplemarker": the transparent overlay over a sample waveform that shows and edits the play
 * region: sample start and end (triangles at the top edge), loop start and end (at the bottom
 * edge), and read-only lines for the tune position and the playback position. Each marker's
 * parameter holds its normalized position in the whole sample; the markers keep their order and
 * a minimum loop width, follow the zoom window ("NewZoom") and are dragged with the mouse. A
 * press beside every marker passes to the component below. Drawn in the OpenGL pass, y down.
 * @thread message (RenderOpenGL: the OpenGL render thread holding the message-manager lock)
 */
class SampleMarker : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Marker : int32_t
    {
        kSampleStart = 0,
        kSampleEnd = 1,
        kLoopStart = 2,
        kLoopEnd = 3,
        kNone = 4,
    };

    /** The roles of the parameter list: the four markers, then "Loop Active", "Tune Position"
        and "Feedback" (the playback position). */
    enum Role : size_t
    {
        kLoopActiveRole = 4,
        kTuneRole = 5,
        kFeedbackRole = 6,
        kRoleCount = 7,
    };

    static const std::vector<std::string>& RoleNames();

    SampleMarker(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::string>& titles, const std::vector<int32_t>& ids);
    ~SampleMarker() override;

    /** "samplemarker": the parameters (at least one), the marker, then its attributes. */
    static std::unique_ptr<SampleMarker> Create(const XmlNode* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    void ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    static const AttributeList& GetClassAttributeList();
    const AttributeList& GetAttributeList() const override;

    /** 0 here. */
    virtual void GetMargin(float width, float height, float& margin);
    /** 0 below 0, 1 above 1. */
    virtual float ClampPosition(float v);
    /** All four shapes, then a GL redraw. */
    virtual void UpdateMarkerShapes();

    virtual void OnZoomChanged() {}

    virtual void BeforeRender(float /*width*/, float /*height*/) {}

    virtual void AfterRender(float /*width*/, float /*height*/) {}

    /**
     * The constraint pass for the marker of paramId: the value kept in order with the other
     * markers and the minimum loop width, the markers it pushes written without notification,
     * and its own parameter written when notify is set or the value was corrected. Nothing while
     * the constraints are off.
     */
    void ApplyMarkerValue(int32_t paramId, float value, bool notify);

    /** The marker under the point (component coordinates), kNone for none. */
    int32_t HitTest(float x, float y) const;
    /** The screen x of a normalized position in the zoom window. */
    float ScreenX(float position) const;

    bool hitTest(int x, int y) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    /** Moves the active marker (and the ones it pushes) inside one gesture per marker
        parameter, which the release ends. */
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void RenderOpenGL() override;
    /** Margin, drawing width and shapes (the base layout does not run). */
    void LayoutChildren() override;
    bool CreateSlotOnDemand(const std::string& name) override;
    void UpdateViewFromModel(int32_t id) override;

    // Slot bodies.
    void SetZoom(double length, double start);
    void SetSampleLength(int frames);
    void SetSampleLengthAndRate(double frames, double rate);
    void SendOptimalZoom();

private:
    friend class SampleMarkerTestAccess;

    /** The marker of a parameter id, kNone when no marker has it. */
    int32_t MarkerOf(int32_t paramId) const;
    void SetMarkerParam(int32_t marker, float value, bool notify);
    void UpdateMarkerShape(int32_t marker);
    void UpdateKeptLoopLength();

    bool LoopShown() const { return mLoopActive || !mHideLoopWhenInactive; }

    void ReadPositions();
    float RoleValue(size_t role);

    std::array<float, 4> mPositions{0.0f, 1.0f, 0.0f, 1.0f};
    std::array<juce::Colour, 4> mColours{juce::Colour(0xFFFFFFFFu), juce::Colour(0xFFFFFFFFu),
                                         juce::Colour(0xFFFFFFFFu), juce::Colour(0xFFFFFFFFu)};
    std::array<std::array<float, 6>, 4> mShapes{};
    int32_t mActive = kNone;
    float mTune = 0.5f;
    float mPlayback = 0.0f;
    float mMargin = 0.0f;
    float mDrawWidth = 0.0f;
    float mZoomStart = 0.0f;
    float mZoomLength = 1.0f;
    float mMinLoopWidth = 0.0f;
    int32_t mMinLoopFrames = 0;
    float mMinLoopMs = 1.0f;
    float mHeightRatio = 0.15f;
    bool mLoopActive = false;
    bool mLocked = false;
    bool mConstraintsOff = false;
    bool mFillOutside = true;
    bool mHideLoopWhenInactive = false;
    bool mPushedWhileInactive = false;
    bool mPreserveLoopSize = false;
    bool mBottomLine = false;
    bool mFullLoopShape = false;
    float mKeptLoopLength = 1.0f;
    juce::Colour mHoverColour{0x00FFFFFFu};
    juce::Colour mLoopFillColour{0x00FFFFFFu};
    boost::signals2::signal<void(double, double)> mOptimalZoom;
    DragGestures mGestures{[this](int32_t id) -> DeclarativeUI::IParameterController&
                           { return GetController(id); }};
};
} // namespace Kestavo::JuceKestavoLib
