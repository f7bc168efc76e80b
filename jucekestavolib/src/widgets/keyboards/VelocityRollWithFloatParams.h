#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "widgets/keyboards/PianoRollWithFloatParams.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class ISlider;

/**
 * "velocityroll": the velocity lane of a polyphonic step pattern on float parameters (the list
 * of PianoRollWithFloatParams, over 128 pitches). Its children hold one slider per step and
 * voice, named after the roll: <name>_Slider_S<s>_I<v>. A voice that holds a note shows its
 * slider, with the note's width and "fader-color" from its velocity; the others are hidden.
 *
 * Clicking a slider emits "CurentNoteChanged" (-1, -1) then (step, voice) and highlights that
 * slider alone; the slot "SetEditedNote" (step, voice) adds a highlight, (-1, -1) clears them.
 * Highlighted sliders wear "fader-border-color" "edited-note-color", 2 pixels thick, and a drag
 * of one of them drags the others by the same distance. Only "TrackLength" is written.
 * @thread message
 */
class VelocityRollWithFloatParams : public PianoRoll, public DeclarativeUI::ISmartComponentListener
{
public:
    using Note = PianoRollWithFloatParams::Note;

    /** Demands the list's first nine positions ("Velocity Roll : unable to find mandatory
        parameter : IsRunning, PositionPointerCurrentStep, PositionPointerInStep, Pitch_Sx,
        Length_Sx, and Velocity_Sx"). */
    VelocityRollWithFloatParams(const std::string& name,
                                DeclarativeUI::IParameterControllerGenerator* generator,
                                const std::vector<std::string>& titles,
                                const std::vector<int32_t>& ids, const FloatRollLayout& layout,
                                bool editSelect);
    ~VelocityRollWithFloatParams() override;

    /** "steps-count" (64), "max-steps-per-column" (6), "edit", then the attributes of
        PianoRoll keeping the voice count. */
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Finds the sliders (CException "Missing sliders") and listens to them. */
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t id) override;
    /** Only "TrackLength". */
    void PushToParameters() override;
    juce::Colour GetVelocityColour(float value) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

    /** The slot: (-1, -1) clears the highlights; a note of the pattern is highlighted too. */
    void SetEditedNote(int32_t step, int32_t voice);

    /** Shows, colours and sizes the slider of one step and voice (index s x voices + v). */
    void UpdateSlider(size_t index);

    const FloatRollLayout& GetLayout() const { return mLayout; }

    const std::vector<ISlider*>& GetSliders() const { return mSliders; }

    const std::vector<Note>& GetHighlighted() const { return mHighlighted; }

protected:
    /** The value slots change only the lane's own grid: what is written is the track length. */
    void WriteEditedLayer(size_t slot) override;

private:
    void Highlight(Note note);
    void ClearHighlights();
    /** The slider's index among mSliders; -1 when it is none of them. */
    int64_t IndexOf(const DeclarativeUI::SmartComponent* component) const;
    /** Forwards a drag or a release of the pressed slider to the other highlighted sliders. */
    void Forward(const juce::MouseEvent& event, bool up);

    std::vector<ISlider*> mSliders;
    boost::signals2::signal<void(int, int)> mCurentNoteChanged;
    std::vector<Note> mHighlighted;
    bool mForwarding = false;
    /** The other highlighted sliders of the running press and their start points. */
    std::vector<ISlider*> mForwardedSliders;
    std::vector<juce::Point<float>> mStartPoints;
    FloatRollLayout mLayout;
};
} // namespace Kestavo::JuceKestavoLib
