#pragma once

#include "widgets/keyboards/PianoRoll.h"

#include <array>
#include <boost/signals2/signal.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * Where the parameters of a polyphonic step pattern lie in the parameter list of the rolls on
 * float parameters. The list is, in order: "IsRunning", "PositionPointerCurrentStep",
 * "PositionPointerInStep"; "Pitch_S<s>_I<v>" for every step s and within it every voice v; the
 * same for "Length" and "Velocity"; "StepState_S<s>" for every step; "TrackLength"; "OnOff". The
 * parameter of step s and voice v is at base + s x voices + v.
 */
struct FloatRollLayout
{
    enum Entry : size_t
    {
        kIsRunning = 0,
        kCurrentStep,
        kInStep,
        kPitchBase,
        kLengthBase,
        kVelocityBase,
        kStepStateBase,
        kTrackLength,
        kOnOff,
        kEnd,
        kEntryCount,
    };

    /** The most names a list may hold. */
    static constexpr uint64_t kMaxNames = 16384;
    /** The most rows a note grid may have: the note numbers. */
    static constexpr int64_t kMaxRows = 128;

    /** The ten positions: 0, 1, 2, the four bases, "TrackLength", "OnOff", the end. */
    std::array<uint32_t, kEntryCount> mIndex{};
    uint32_t mSteps = 0;
    uint32_t mVoices = 0;

    /**
     * Throws CException "Piano Roll : bad rows-count, steps-count or max-steps-per-column" when
     * rows lies outside 1 .. 128, steps or voices is below 1, or the list would hold more than
     * 16384 names; nothing is built before.
     */
    static void Check(int64_t rows, int64_t steps, int64_t voices, const char* source);

    /** The layout of checked counts (Check first). */
    static FloatRollLayout Of(uint32_t steps, uint32_t voices);

    /** A float roll element's "steps-count" (64) and "max-steps-per-column" (6), read from the
        node or its style, not yet checked. */
    struct Counts
    {
        int32_t mSteps = 0;
        int32_t mVoices = 0;
    };

    static Counts ReadCounts(const XmlNode* node, const XmlNode* style);

    /** The layout of counts read for that many rows, after Check. */
    static FloatRollLayout Checked(int32_t rows, Counts counts, const char* source);

    /** The list's names, in list order. */
    std::vector<std::string> Names() const;

    uint32_t Pitch(uint32_t step, uint32_t voice) const
    {
        return mIndex[kPitchBase] + step * mVoices + voice;
    }

    uint32_t Length(uint32_t step, uint32_t voice) const
    {
        return mIndex[kLengthBase] + step * mVoices + voice;
    }

    uint32_t Velocity(uint32_t step, uint32_t voice) const
    {
        return mIndex[kVelocityBase] + step * mVoices + voice;
    }

    uint32_t StepState(uint32_t step) const { return mIndex[kStepStateBase] + step; }

    /** Where a list position lies: its entry, and its offset from that entry's first position
        (the step for "StepState", step x voices + voice for the three value blocks, 0 else). */
    struct Place
    {
        Entry mEntry = kIsRunning;
        uint32_t mOffset = 0;
    };

    Place Locate(uint32_t position) const;

    /** The place of a parameter id in the roll's list; none for -1 or an id not in it. */
    std::optional<Place> Find(const std::vector<int32_t>& ids, int32_t id) const;
};

/**
 * "pianoroll" with "param-type" "float": the step grid of a polyphonic pattern kept in plain
 * parameters (FloatRollLayout). Rows are pitches (the bottom row is pitch 0); the notes of a
 * step are spread over its voices from the lowest pitch up. A pitch h is written h / rows and
 * read back as the discrete item h; an item above rows - 1 (such as 1.0, which "PitchReset"
 * writes into the voices a step does not use) is no note. A length of L steps is written
 * trunc(2 L - 1) / 127 and read back from the discrete item i as i + 1 steps, halved with
 * "length-in-half-steps". The velocity is param2 itself; a step holds notes when its
 * "StepState" is above 0.5.
 *
 * Signal "CurentNoteChanged" (step, voice), (-1, -1) for none; slot "SetEditedNote" (step,
 * voice). The value slots of the grid change the grid and write it through PushToParameters.
 * Positions of the list that the XML leaves unbound read as no note and are never written.
 * @thread message
 */
class PianoRollWithFloatParams : public PianoRoll
{
public:
    /** The current note of the lane: a step and a voice; -1, -1 for none. */
    struct Note
    {
        int32_t mStep = -1;
        int32_t mVoice = -1;

        bool operator==(const Note& other) const = default;
    };

    /**
     * Binds the list's names and demands its first nine positions ("Piano Roll : unable to find
     * mandatory parameter : IsRunning, PositionPointerCurrentStep, PositionPointerInStep,
     * Pitch_S_x_Ix, Length_S_x_Ix, and Velocity_S_x_Ix"); sizes the layers rows x steps: state 0,
     * pitch 1.0, velocity 0.8.
     */
    PianoRollWithFloatParams(const std::string& name,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<std::string>& titles,
                             const std::vector<int32_t>& ids, uint32_t rows,
                             const FloatRollLayout& layout, bool editSelect);

    /** "rows-count" (128), "steps-count" (64), "max-steps-per-column" (6), "edit", the
        attributes of PianoRoll keeping the voice count, then "PitchReset" (true). */
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t id) override;
    void PushToParameters() override;
    void NotifyEditedStep() override;
    /** 128: pitches are h / rows. */
    int32_t GetNoteScale() override;
    /** The vertical drag of a note's top edits its velocity. */
    bool ChangeParam1(int32_t row, int32_t step, float delta) override;
    /** "steps-color" with its saturation x (0.6 v + 0.4), at most 1. */
    juce::Colour GetVelocityColour(float value) override;

    /** Rebuilds the step's cells from its parameters. */
    virtual void ReadStepFromParameters(uint32_t step);

    /** The slot: (-1, -1) clears the edited note; a note of the pattern becomes it. */
    void SetEditedNote(int32_t step, int32_t voice);

    const FloatRollLayout& GetLayout() const { return mLayout; }

    Note GetCurrentNote() const { return mCurrentNote; }

    bool IsPitchReset() const { return mPitchReset; }

    void SetPitchReset(bool on) { mPitchReset = on; }

protected:
    void WriteEditedLayer(size_t slot) override;

private:
    /** Emits the note of the cell, counting the step's notes from the bottom row up. */
    void EmitVoiceOf(int32_t row, int32_t step);
    /** Writes the value without notification when the position is bound and it differs. */
    void WriteIfDiffers(uint32_t position, float value);

    boost::signals2::signal<void(int, int)> mCurentNoteChanged;
    Note mCurrentNote;
    FloatRollLayout mLayout;
    uint32_t mRowsMinusOne;
    bool mPitchReset = true;
};

/** The velocity colour of both float rolls: hue, saturation x (0.6 v + 0.4) (at most 1) and
    brightness of the notes' colour, with its alpha. */
juce::Colour FloatRollVelocityColour(juce::Colour steps, float value);
} // namespace Kestavo::JuceKestavoLib
