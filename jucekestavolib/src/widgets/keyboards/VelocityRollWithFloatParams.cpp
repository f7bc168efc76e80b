/*
 * Keeps a grid of child sliders, one per step and voice, in line with a pattern held in float
 * parameters, and lets a group of highlighted sliders be dragged together. Parameter changes
 * arrive in UpdateViewFromModel, which turns an id into a place in the layout and refreshes the
 * sliders it touches. Mouse events arrive through the listener callbacks: a press records the
 * other highlighted sliders with their start points, drags replay the pointer's movement on them,
 * and the release ends the group. Sliders are kept in one flat vector at step x voices + voice,
 * and that index links notes, parameters and components throughout.
 */
#include "widgets/keyboards/VelocityRollWithFloatParams.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "Utils/XMLUtils.h"
#include "widgets/sliders/ISlider.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kVelocityRollSource =
    "jucekestavolib/src/widgets/VelocityRollWithFloatParams";
// Pitches run from 0 to 127; UpdateSlider hides a note outside that range.
constexpr uint32_t kRows = 128;
// Given both to the grid's own layers and to the velocity lookup that colours a slider, so the two
// share one default.
constexpr float kVelocityRollDefaultVelocity = 0.8f;
constexpr float kHighlightThickness = 2.0f;
/** The thumb size whose value bounds give a highlighted slider's start point. */
constexpr float kThumbSize = 2.0f;

// Called from the constructor's initialiser list, so the layout is checked before the PianoRoll
// base is built from its names and counts.
std::vector<std::string> CheckedNames(const FloatRollLayout& layout)
{
    FloatRollLayout::Check(kRows, layout.mSteps, layout.mVoices, kVelocityRollSource);
    return layout.Names();
}

/** Writes an attribute of the slider through its table, as GUI XML would; nothing when the
    slider's composition has no such attribute. */
void SetSliderAttribute(ISlider& slider, std::string_view name, const AttributeValue& value)
{
    if (slider.GetAttributeList().Find(name) != nullptr)
    {
        slider.SetAttribute(name, value);
    }
}

/** The pressed slider's event for another slider: its modifiers, pressure, times and clicks,
    at `position` with `pressed` as the press position. */
juce::MouseEvent CopiedEvent(const juce::MouseEvent& event, juce::Component& target,
                             juce::Point<float> position, juce::Point<float> pressed)
{
    // The target is passed both as event component and as originator, so the positions must
    // already be in the target's own coordinates. The press time and click count stay those of the
    // real press.
    return juce::MouseEvent(event.source, position, event.mods, event.pressure, event.orientation,
                            event.rotation, event.tiltX, event.tiltY, &target, &target,
                            event.eventTime, pressed, event.mouseDownTime,
                            event.getNumberOfClicks(), event.mouseWasDraggedSinceMouseDown());
}
} // namespace

VelocityRollWithFloatParams::VelocityRollWithFloatParams(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
    const FloatRollLayout& layout, bool editSelect)
    : PianoRoll(name, generator, CheckedNames(layout), titles, ids, kRows, layout.mSteps,
                editSelect)
    , ISmartComponentListener(name)
    , mLayout(layout)
{
    // The layout's first nine positions must each have a parameter. Later positions may stay
    // unbound, so code that uses them has to cope with a missing id, as PushToParameters does.
    for (size_t position = 0; position < 9; ++position)
    {
        if (!IsBound(position))
        {
            throw CException("Velocity Roll : unable to find mandatory parameter : IsRunning, "
                             "PositionPointerCurrentStep, PositionPointerInStep, Pitch_Sx, "
                             "Length_Sx, and Velocity_Sx",
                             kVelocityRollSource, __LINE__);
        }
    }
    SizeOwnLayers(kRows, layout.mSteps, 1.0f, kVelocityRollDefaultVelocity);
    RegisterSignal<void(int, int)>("CurentNoteChanged", &mCurentNoteChanged);
    RegisterEditedNoteSlot("[VelocityRoll] ",
                           [this](int32_t step, int32_t voice) { SetEditedNote(step, voice); });
    SetMaxStepsPerColumn(layout.mVoices);
}

VelocityRollWithFloatParams::~VelocityRollWithFloatParams()
{
    // The sliders still alive stop reporting to us; those already gone left the watched set.
    const auto watched = GetWatchedComponents();
    // The loop runs over a copy of the watched set, so a removal that changes the set cannot
    // disturb the iteration.
    for (DeclarativeUI::SmartComponent* component : watched)
    {
        component->RemoveListener(this);
    }
}

std::unique_ptr<DeclarativeUI::SmartComponent>
VelocityRollWithFloatParams::Create(const XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const FloatRollLayout::Counts counts = FloatRollLayout::ReadCounts(node, style);
    const bool edit = ReadBoolAttribute("edit", node, style, false, shared.GetDoubleConstants());
    // The counts are checked before the roll is allocated, and the constructor then receives a
    // layout already known to fit the 128 rows.
    const FloatRollLayout layout = FloatRollLayout::Checked(kRows, counts, kVelocityRollSource);
    auto roll = std::make_unique<VelocityRollWithFloatParams>(
        name, shared.GetParameterControllerGenerator(), params.mTitles, params.mIds, layout, edit);
    roll->ReadAttributes(node, style, shared, layout.mVoices);
    return roll;
}

void VelocityRollWithFloatParams::UpdateAfterChildrenLoading()
{
    PianoRoll::UpdateAfterChildrenLoading();
    // The sliders are gathered in a local vector and moved into the member only when every one has
    // been found. When one is missing, the exception leaves mSliders as it was and no listener has
    // been added.
    std::vector<ISlider*> sliders;
    sliders.reserve(static_cast<size_t>(mLayout.mSteps) * mLayout.mVoices);
    const std::string prefix = getName().toStdString() + "_Slider_S";
    // Steps are the outer loop, which sets the flat order the other methods rely on: with 6
    // voices, S0_I5 is at index 5 and S1_I0 at index 6. Swapping the loops would pair sliders with
    // the wrong parameters.
    for (uint32_t s = 0; s < mLayout.mSteps; ++s)
    {
        for (uint32_t v = 0; v < mLayout.mVoices; ++v)
        {
            auto* slider = dynamic_cast<ISlider*>(
                FindChildByName(prefix + std::to_string(s) + "_I" + std::to_string(v), true));
            if (slider == nullptr)
            {
                throw CException("Missing sliders", kVelocityRollSource, __LINE__);
            }
            sliders.push_back(slider);
        }
    }
    mSliders = std::move(sliders);
    for (ISlider* slider : mSliders)
    {
        slider->AddListener(this);
    }
    for (size_t index = 0; index < mSliders.size(); ++index)
    {
        UpdateSlider(index);
    }
}

void VelocityRollWithFloatParams::LayoutChildren()
{
    PianoRoll::LayoutChildren();
    // A slider's width is derived from the roll's width, so all are sized again once the base
    // class has laid out the children.
    for (size_t index = 0; index < mSliders.size(); ++index)
    {
        UpdateSlider(index);
    }
}

void VelocityRollWithFloatParams::UpdateSlider(size_t index)
{
    if (index >= mSliders.size())
    {
        return;
    }
    ISlider& slider = *mSliders[index];
    // Reverses the flat index: with 6 voices, index 8 is step 1, voice 2.
    const auto step = static_cast<uint32_t>(index / mLayout.mVoices);
    const auto voice = static_cast<uint32_t>(index % mLayout.mVoices);
    const int64_t pitch = ItemAt(mLayout.Pitch(step, voice));
    const int64_t length = ItemAt(mLayout.Length(step, voice));
    const float state = ValueAt(mLayout.StepState(step), 0.0f);
    // A slider is shown only for a pitch in 0 to 127, a length of at least 0 and a step whose
    // state is not zero. A hidden slider keeps its last colour and size, which are set anew when
    // it is shown again.
    if (pitch < 0 || pitch >= static_cast<int64_t>(kRows) || length < 0 || state == 0.0f)
    {
        slider.HideComponent();
        return;
    }
    slider.ShowComponent();
    const juce::Colour colour =
        GetVelocityColour(ValueAt(mLayout.Velocity(step, voice), kVelocityRollDefaultVelocity));
    SetSliderAttribute(slider, "fader-color", AttributeValue(ArgbColour(colour)));
    // Length counts half steps starting from 0, so 0 is already half a step wide. With a 640 pixel
    // roll and 64 steps, a step takes 10 pixels: length 0 gives 5 pixels and length 3 gives 20.
    const double width =
        static_cast<double>(length + 1) * 0.5 * getWidth() / static_cast<double>(mLayout.mSteps);
    // The cap keeps a huge length within what an int can hold before the cast; the height is left
    // alone.
    slider.setSize(static_cast<int>(std::trunc(std::min(width, 1.0e6))), slider.getHeight());
}

void VelocityRollWithFloatParams::UpdateViewFromModel(int32_t id)
{
    const std::optional<FloatRollLayout::Place> found = mLayout.Find(mParamList, id);
    // An id outside the layout, or one that ReadBaseEntry reports as handled, ends here without
    // touching the sliders or repainting.
    if (!found || ReadBaseEntry(id, found->mEntry, FloatRollLayout::kInStep))
    {
        return;
    }
    const FloatRollLayout::Place place = *found;
    if (place.mEntry == FloatRollLayout::kStepStateBase)
    {
        // Every voice of the step follows its on/off.
        const size_t first = static_cast<size_t>(place.mOffset) * mLayout.mVoices;
        for (size_t voice = 0; voice < mLayout.mVoices; ++voice)
        {
            UpdateSlider(first + voice);
        }
    }
    else if (!ReadOnOffOrTrackLength(id, place.mEntry, FloatRollLayout::kOnOff,
                                     FloatRollLayout::kTrackLength))
    {
        // For the entries left over, the offset is already the flat slider index, so a change to
        // one note refreshes one slider.
        UpdateSlider(place.mOffset);
    }
    Repaint();
}

void VelocityRollWithFloatParams::PushToParameters()
{
    const int32_t id = SlotId(mLayout.mIndex[FloatRollLayout::kTrackLength]);
    // An id of -1 means that the track length has no parameter, and nothing is written.
    if (id != -1)
    {
        WriteTrackLengthParameter(id);
    }
}

void VelocityRollWithFloatParams::WriteEditedLayer(size_t /*slot*/)
{
    PushToParameters();
}

juce::Colour VelocityRollWithFloatParams::GetVelocityColour(float value)
{
    return FloatRollVelocityColour(GetStepsColour(), value);
}

void VelocityRollWithFloatParams::Highlight(Note note)
{
    const size_t index =
        static_cast<size_t>(note.mStep) * mLayout.mVoices + static_cast<size_t>(note.mVoice);
    if (index >= mSliders.size())
    {
        return;
    }
    ISlider& slider = *mSliders[index];
    SetSliderAttribute(slider, "fader-border-color",
                       AttributeValue(ArgbColour(GetEditedNoteColour())));
    SetSliderAttribute(slider, "fader-border-thickness",
                       AttributeValue(static_cast<double>(kHighlightThickness)));
    // Wide notes can overlap their neighbours, so the highlighted slider is raised to keep its
    // border visible; false leaves the keyboard focus where it is.
    slider.toFront(false);
    // Highlighting a note twice restyles its slider but lists it once, so a press is forwarded to
    // it only once.
    if (std::find(mHighlighted.begin(), mHighlighted.end(), note) == mHighlighted.end())
    {
        mHighlighted.push_back(note);
    }
}

void VelocityRollWithFloatParams::ClearHighlights()
{
    for (const Note& note : mHighlighted)
    {
        const size_t index =
            static_cast<size_t>(note.mStep) * mLayout.mVoices + static_cast<size_t>(note.mVoice);
        if (index < mSliders.size())
        {
            // Only the thickness is reset; the border colour stays on the slider and is written
            // again by the next highlight.
            SetSliderAttribute(*mSliders[index], "fader-border-thickness", AttributeValue(0.0));
            mSliders[index]->repaint();
        }
    }
    mHighlighted.clear();
}

void VelocityRollWithFloatParams::SetEditedNote(int32_t step, int32_t voice)
{
    // Only the pair (-1, -1) clears. A half negative pair such as (-1, 2) is ignored, like any
    // step or voice beyond the pattern.
    if (step == -1 && voice == -1)
    {
        ClearHighlights();
        return;
    }
    if (step < 0 || voice < 0 || static_cast<uint32_t>(step) >= mLayout.mSteps ||
        static_cast<uint32_t>(voice) >= mLayout.mVoices)
    {
        return;
    }
    Highlight({step, voice});
}

int64_t VelocityRollWithFloatParams::IndexOf(const DeclarativeUI::SmartComponent* component) const
{
    const auto found = std::find(mSliders.begin(), mSliders.end(), component);
    return found == mSliders.end() ? -1 : static_cast<int64_t>(found - mSliders.begin());
}

void VelocityRollWithFloatParams::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                          const juce::MouseEvent& /*event*/)
{
    const int64_t index = IndexOf(component);
    if (index < 0)
    {
        return;
    }
    const Note note{static_cast<int32_t>(index / mLayout.mVoices),
                    static_cast<int32_t>(index % mLayout.mVoices)};
    // Clicking a slider that is already highlighted changes nothing and emits nothing, so a group
    // survives a click on one of its members.
    if (std::find(mHighlighted.begin(), mHighlighted.end(), note) != mHighlighted.end())
    {
        return;
    }
    const std::string name = getName().toStdString();
    // The signals go out before the local highlights change. A receiver may call SetEditedNote in
    // response, and the clear and highlight that follow still leave just the clicked note
    // highlighted.
    Signals::EmitCatching(name, "CurentNoteChanged", &mCurentNoteChanged, -1, -1);
    Signals::EmitCatching(name, "CurentNoteChanged", &mCurentNoteChanged, note.mStep, note.mVoice);
    ClearHighlights();
    Highlight(note);
}

void VelocityRollWithFloatParams::onSmartComponentMouseDown(
    DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    auto* pressed = dynamic_cast<ISlider*>(component);
    // The roll listens to the sliders it forwards to, so a forwarded press comes back to this
    // handler. The flag stops it there; without it the press would restart the group and forward
    // again.
    if (mForwarding || pressed == nullptr)
    {
        return;
    }
    mStartPoints.clear();
    mForwardedSliders.clear();
    // A copy: a slider's press may reach the slots that change the highlights.
    const std::vector<Note> highlighted = mHighlighted;
    mForwarding = true;
    for (const Note& note : highlighted)
    {
        const size_t index =
            static_cast<size_t>(note.mStep) * mLayout.mVoices + static_cast<size_t>(note.mVoice);
        // The pressed slider is left out because it already receives the real event.
        if (index >= mSliders.size() || mSliders[index] == pressed)
        {
            continue;
        }
        ISlider& other = *mSliders[index];
        // The press is placed at the centre of the slider's own value bounds rather than under the
        // pointer, so each slider starts from its current value and the group keeps its
        // differences.
        const juce::Point<float> start =
            other.GetValueBounds(other.GetViewValue(-1), kThumbSize).getCentre();
        // Point and slider are stored together before the press is sent. The two lists stay
        // aligned by index, and a slider whose press throws still gets the later drags and the
        // release.
        mStartPoints.push_back(start);
        mForwardedSliders.push_back(&other);
        // Catching per slider lets the rest of the group go on after a failure, and lets the loop
        // reach the line that lowers the flag.
        try
        {
            other.mouseDown(CopiedEvent(event, other, start, start));
        }
        catch (const std::exception& error)
        {
            CLog::Log("gui", LogLevel::Error, "[VelocityRoll] ", getName().toStdString(),
                      ": forwarded press failed: ", error.what());
        }
    }
    mForwarding = false;
}

void VelocityRollWithFloatParams::Forward(const juce::MouseEvent& event, bool up)
{
    // The movement is measured from the press, not from the previous drag, so rounding does not
    // build up. A press at (10, 50) now at (12, 30) gives (2, -20), and a slider that started at
    // (8, 70) is sent (10, 50).
    const juce::Point<float> moved = event.position - event.mouseDownPosition;
    mForwarding = true;
    for (size_t i = 0; i < mForwardedSliders.size() && i < mStartPoints.size(); ++i)
    {
        ISlider& other = *mForwardedSliders[i];
        const juce::Point<float> start = mStartPoints[i];
        const juce::Point<float> to(std::round(start.x + moved.x), std::round(start.y + moved.y));
        try
        {
            const juce::MouseEvent copied = CopiedEvent(event, other, to, start);
            if (up)
            {
                other.mouseUp(copied);
            }
            else
            {
                other.mouseDrag(copied);
            }
        }
        catch (const std::exception& error)
        {
            CLog::Log("gui", LogLevel::Error, "[VelocityRoll] ", getName().toStdString(),
                      ": forwarded drag failed: ", error.what());
        }
    }
    mForwarding = false;
}

void VelocityRollWithFloatParams::onSmartComponentMouseDrag(
    DeclarativeUI::SmartComponent* component, const juce::MouseEvent& event)
{
    if (!mForwarding && dynamic_cast<ISlider*>(component) != nullptr)
    {
        Forward(event, false);
    }
}

void VelocityRollWithFloatParams::onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                                          const juce::MouseEvent& event)
{
    if (!mForwarding && dynamic_cast<ISlider*>(component) != nullptr)
    {
        // The release is forwarded before the lists are emptied, since Forward reads its targets
        // from them. Afterwards no slider is left for a stray drag to move.
        Forward(event, true);
        mForwardedSliders.clear();
        mStartPoints.clear();
    }
}
} // namespace Kestavo::JuceKestavoLib
