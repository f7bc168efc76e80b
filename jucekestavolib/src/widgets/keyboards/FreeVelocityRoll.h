#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/keyboards/FreePianoRollListener.h"
#include "widgets/keyboards/RollShared.h"
#include "widgets/pianoroll/PianoRollNote.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstddef>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
struct FreeVelocityRollSpec;
} // namespace DeclarativeUI

/** The colours of a free velocity roll, at their defaults. The grid's light background is read
    and kept; the lane has one background. */
struct FreeVelocityRollColours : FreeRollGridColours
{
    juce::Colour mHoveredNote{0xffffffffu};
    juce::Colour mEditedNote{0xffffffffu};
    juce::Colour mTrackLength{0xffffffffu};
    juce::Colour mPlaybackLine{0xffff4040u};
    juce::Colour mPrettyAlpha{0xffffffffu};
    juce::Colour mSelectedPrettyAlpha{0xffffffffu};
};

/**
 * "freevelocityroll": the velocity lane of a free piano roll (the FreePianoRoll named by
 * "free-piano-roll", attached once the whole GUI is built). Each note of the roll is a stem at
 * its velocity's height with a dot at its start; notes are selected by click or rubber band and
 * their velocities dragged. The lane never holds the notes' data parameter: it shows what the
 * roll tells it, hands hovers and gestures to the roll as its preview and commits the result at
 * mouse-up.
 *
 * Parameter roles, in order: "IsRunning" (playing at 0.5 and above), "CurentPosition"
 * (normalized x steps) and "TrackLength" (integer + 1 steps). Signal
 * "SelectedVelocityRangeChanged" (lowest, highest velocity of the selected notes; 128, -1 for
 * none), made when GUI XML first connects to it.
 *
 * Geometry (H height, D render scale x "notes-height", c = (v - 1) / 127): the dot spans
 * (H - D)(1 - c) .. + D, the stem lies at its middle; a note is hit and banded by its level
 * l = 0.95 - (v - 1) x 0.95 / 127 (fraction of H from the top) over 0.05 x H; a drag moves
 * velocities by 127 / (0.95 x H) per pixel.
 * @thread message
 */
template <std::size_t N>
class FreeVelocityRoll : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::IViewControlledWithParamList,
                         public FreePianoRollListener<N>
{
public:
    using NoteTable = PianoRollNoteTable<N>;

    enum Role : std::size_t
    {
        kIsRunning = 0,
        kPosition,
        kTrackLength,
        kRoleCount,
    };

    /** Bits of a note's flags. */
    static constexpr uint8_t kHighlighted = PianoRollNote::kHighlighted;
    static constexpr uint8_t kHovered = PianoRollNote::kHovered;
    /** Velocity steps per unit of height dragged (127 / 0.95). */
    static constexpr float kVelocityPerHeight = 133.68422f;
    /** Height of a note's level band, as a fraction of the lane's. */
    static constexpr float kLevelBand = 0.05f;
    /** How much of a note's start a rubber band must touch, in steps. */
    static constexpr float kBandedStart = 0.05f;

    static const std::vector<std::string>& RoleNames();

    /** ReadFreeVelocityRollSpec, the lane, then its attributes. Throws CException. */
    static std::unique_ptr<FreeVelocityRoll> Create(const XmlNode* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    FreeVelocityRoll(const std::string& name,
                     DeclarativeUI::IParameterControllerGenerator* generator,
                     const DeclarativeUI::FreeVelocityRollSpec& spec);

    /** The colours, flags and sizes of the node or its style; an absent one keeps its value. */
    void ReadAttributes(const XmlNode* node, const XmlNode* style, DeclarativeUI::SShared& shared);

    // FreePianoRollListener
    void NotesChanged(const NoteTable& notes) override;
    void RangeChanged(float start, float end) override;

    // SmartComponent
    /** Attaches to the named roll and takes its notes and range; nothing for another name. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void UpdateAfterChildrenLoading() override;

    void LayoutChildren() override { repaint(); }

    void PaintSmartComponent(juce::Graphics& g) override;
    bool CreateSignalOnDemand(const std::string& name) override;
    void UpdateViewFromModel(int32_t id) override;

    // None of these runs the SmartComponent mouse behaviour.
    void mouseMove(const juce::MouseEvent& event) override;
    /** Clears the hover marks, then does what mouseUp does. */
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    /** The gesture's table becomes the current one and the roll's committed notes. */
    void mouseUp(const juce::MouseEvent& event) override;

    /** The note under pixel (x, y), a selected one first; -1 for none. */
    int32_t HitTest(float x, float y) const;

    /** The dot colour of a note of that velocity fraction (0 .. 1), before a hover's hue shift. */
    virtual juce::Colour GetNoteColour(float velocity) const;

    /** The level of a velocity: fraction of the height from the top. */
    static float LevelOf(int32_t velocity);

    /** Lowest and highest velocity of the selected notes; (128, -1) for none. */
    static std::pair<int, int> SelectedVelocityRange(const NoteTable& table);

    const NoteTable& GetCurrentNotes() const { return mCurrent; }

    const NoteTable& GetPreviewNotes() const { return mPreview; }

    bool IsPreviewOn() const { return mPreviewOn; }

    bool IsRubberBandOn() const { return mRubberBandOn; }

    /** The rubber band: x and width in steps, y and height in fractions of the height. */
    juce::Rectangle<float> GetRubberBand() const { return mRubberBand; }

    float GetRangeStart() const { return mRangeStart; }

    float GetRangeEnd() const { return mRangeEnd; }

    int32_t GetSteps() const { return mSteps; }

    int32_t GetTrackLength() const { return mTrackLength; }

    bool IsPlaying() const { return mPlaying; }

    float GetPlaybackPosition() const { return mPlaybackPosition; }

    const std::string& GetRollName() const { return mRollName; }

    const FreeVelocityRollColours& GetColours() const { return mColours; }

    bool GetDrawsCircles() const { return mDrawCircles; }

    bool GetPrettyAlpha() const { return mPrettyAlpha; }

    float GetPrettyAlphaAmount() const { return mPrettyAlphaAmount; }

    float GetNotesHeight() const { return mNotesHeight; }

private:
    float StepWidth() const;
    DeclarativeUI::IParameterController* RoleController(Role role);
    int32_t ReadTrackLength();
    juce::Rectangle<int> StripAt(float position) const;
    void EmitSelectedRange(const NoteTable& table);
    void PaintNote(juce::Graphics& g, const PianoRollNote& note) const;

    int32_t mSteps = 32;
    std::string mRollName;
    NoteTable mCurrent;
    NoteTable mPreview;
    bool mPreviewOn = false;

    float mDownStep = 0.0f;
    float mDownFraction = 0.0f;
    float mDownY = 0.0f;
    bool mRubberBandOn = false;
    juce::Rectangle<float> mRubberBand;
    float mRangeStart = 0.0f;
    float mRangeEnd = 0.0f;

    bool mPlaying = false;
    float mPlaybackPosition = 0.0f;
    int32_t mTrackLength = 32;

    FreeVelocityRollColours mColours;
    bool mDrawCircles = true;
    bool mPrettyAlpha = false;
    float mPrettyAlphaAmount = 0.1f;
    float mNotesHeight = 20.0f;

    std::unique_ptr<boost::signals2::signal<void(int, int)>> mRangeSignal;
};

extern template class FreeVelocityRoll<1024>;

/** The only velocity roll the system makes. */
using FreeVelocityRoll1024 = FreeVelocityRoll<1024>;
} // namespace Kestavo::JuceKestavoLib
