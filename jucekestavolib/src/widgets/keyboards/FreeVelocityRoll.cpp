/*
 * Draws and edits the velocities of a linked piano roll's notes, working on two tables: mCurrent,
 * the notes as last told by the roll or committed, and mPreview, the state of a hover or gesture
 * in progress. Mouse handlers build mPreview from mCurrent, send it to the roll and set
 * mPreviewOn, which also decides which table is painted. Releasing or leaving copies the preview
 * back and commits it. Notes arriving from the roll replace mCurrent and end the preview. Playback
 * state and track length come separately, through parameter controllers looked up by role.
 */
#include "widgets/keyboards/FreeVelocityRoll.h"

#include "DeclarativeUI/builder/RollCreatorSpecs.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/keyboards/FreePianoRoll.h"
#include "widgets/keyboards/RollShared.h"
#include "widgets/keyboards/RollStepLines.h"
#include "widgets/pianoroll/colour/VelocityColour.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kFreeVelocityRollLargestFloat = std::numeric_limits<float>::max();
/** The largest dot size: pixels past any screen, still exact in the drawing's integers. */
constexpr float kFreeVelocityRollLargestSize = 100000.0f;
/** Where the stems' gradient has faded out, as a fraction of the height. */
constexpr float kGradientEnd = 0.9f;

// Clears the given bits in the used notes only. The complement is computed as an int, so the cast
// brings it back to eight bits; passing 0xff leaves every flag zero, the selection included.
template <class Table> void ClearFlags(Table& table, uint8_t bits)
{
    for (std::size_t index = 0; index < table.GetUsedCount(); ++index)
    {
        table.notes[index].flags &= static_cast<uint8_t>(~bits);
    }
}
} // namespace

template <std::size_t N> const std::vector<std::string>& FreeVelocityRoll<N>::RoleNames()
{
    // The order must match the Role enum, because a role's number is used as an index into
    // mParamList. The spelling "CurentPosition" is part of the name given to the base class and
    // must stay as it is.
    static const std::vector<std::string> names = {"IsRunning", "CurentPosition", "TrackLength"};
    return names;
}

template <std::size_t N>
std::unique_ptr<FreeVelocityRoll<N>> FreeVelocityRoll<N>::Create(const XmlNode* node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    // The constructor needs the spec, so it is read first; the attributes come after construction
    // because they replace the members' default values.
    const DeclarativeUI::FreeVelocityRollSpec spec =
        DeclarativeUI::ReadFreeVelocityRollSpec(node, name, shared);
    auto lane =
        std::make_unique<FreeVelocityRoll<N>>(name, shared.GetParameterControllerGenerator(), spec);
    lane->ReadAttributes(node, shared.GetPredefinedStyle(node), shared);
    return lane;
}

// The step count and the starting track length both come from the spec's track length. mSteps is
// not changed afterwards and stays the full width of the grid, while mTrackLength may follow its
// parameter.
template <std::size_t N>
FreeVelocityRoll<N>::FreeVelocityRoll(const std::string& name,
                                      DeclarativeUI::IParameterControllerGenerator* generator,
                                      const DeclarativeUI::FreeVelocityRollSpec& spec)
    : DeclarativeUI::SmartComponent(name)
    , DeclarativeUI::IViewControlledWithParamList(generator, this, RoleNames(), kRoleCount,
                                                  spec.mParams.mGivenNames, spec.mParams.mGivenIds)
    , mSteps(spec.mTrackLength)
    , mRollName(spec.mLinkedRoll)
    , mTrackLength(spec.mTrackLength)
{
}

template <std::size_t N>
void FreeVelocityRoll<N>::ReadAttributes(const XmlNode* node, const XmlNode* style,
                                         DeclarativeUI::SShared& shared)
{
    // The present value is passed as the default and then overwritten with the result, so calling
    // this again keeps whatever the node and style leave out.
    const auto colour = [&](const char* attribute, juce::Colour& value)
    { value = ReadColourAttributeOrDefault(attribute, node, style, value, shared); };
    ReadFreeRollGridColours(node, style, shared, mColours);
    colour("hovered-note-color", mColours.mHoveredNote);
    colour("edited-note-color", mColours.mEditedNote);
    colour("track-length-color", mColours.mTrackLength);
    colour("playback-line-color", mColours.mPlaybackLine);
    colour("pretty-alpha-color", mColours.mPrettyAlpha);
    colour("selected-note-pretty-alpha-color", mColours.mSelectedPrettyAlpha);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    mDrawCircles = ReadBoolAttribute("notes-draw-circle", node, style, mDrawCircles, constants);
    mPrettyAlpha = ReadBoolAttribute("pretty-alpha", node, style, mPrettyAlpha, constants);
    mPrettyAlphaAmount =
        ReadOptionalNumberAttribute<float>("pretty-alpha-amount", node, style, mPrettyAlphaAmount,
                                           kFreeVelocityRollLargestFloat, &constants);
    // A negative size draws nothing, as none.
    mNotesHeight =
        std::max(ReadOptionalNumberAttribute<float>("notes-height", node, style, mNotesHeight,
                                                    kFreeVelocityRollLargestSize, &constants),
                 0.0f);
}

template <std::size_t N>
void FreeVelocityRoll<N>::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    this->AttachToRoll(shared, mRollName);
}

// Ends any preview, so a mouse-up that follows commits the roll's notes and not the older gesture,
// unless a new hover or press has turned the preview on again. The used count is written back into
// count, so the stored field agrees with what the loops here walk.
template <std::size_t N> void FreeVelocityRoll<N>::NotesChanged(const NoteTable& notes)
{
    mPreviewOn = false;
    mCurrent = notes;
    mCurrent.count = static_cast<uint32_t>(mCurrent.GetUsedCount());
    EmitSelectedRange(mCurrent);
    repaint();
}

// Only stores the range and does not send it back, so the roll and the lane do not answer each
// other in a loop.
template <std::size_t N> void FreeVelocityRoll<N>::RangeChanged(float start, float end)
{
    mRangeStart = start;
    mRangeEnd = end;
    repaint();
}

// Velocity 1 gives 0.95 and velocity 127 about 0.0075, so louder notes lie higher. The lowest
// level plus the band of 0.05 ends exactly at the bottom of the lane.
template <std::size_t N> float FreeVelocityRoll<N>::LevelOf(int32_t velocity)
{
    return 0.95f - static_cast<float>(velocity - 1) * 0.007480315f;
}

template <std::size_t N>
std::pair<int, int> FreeVelocityRoll<N>::SelectedVelocityRange(const NoteTable& table)
{
    // Both start values lie outside the velocities 0 to 127, so the first selected note replaces
    // both. With velocities 40 and 90 selected the result is (40, 90); with none selected the
    // start values are returned.
    int lowest = 128;
    int highest = -1;
    for (std::size_t index = 0; index < table.GetUsedCount(); ++index)
    {
        if (table.notes[index].IsSelected())
        {
            lowest = std::min<int>(lowest, table.notes[index].velocity);
            highest = std::max<int>(highest, table.notes[index].velocity);
        }
    }
    return {lowest, highest};
}

template <std::size_t N> void FreeVelocityRoll<N>::EmitSelectedRange(const NoteTable& table)
{
    // The signal exists only once something has asked for it, so without a listener the table is
    // not searched.
    if (mRangeSignal != nullptr)
    {
        const auto [lowest, highest] = SelectedVelocityRange(table);
        (*mRangeSignal)(lowest, highest);
    }
}

template <std::size_t N> bool FreeVelocityRoll<N>::CreateSignalOnDemand(const std::string& name)
{
    if (name != "SelectedVelocityRangeChanged")
    {
        return DeclarativeUI::SmartComponent::CreateSignalOnDemand(name);
    }
    // The signal is made once and then kept: its raw pointer has been registered, so replacing the
    // object on a second request would leave that pointer dangling.
    if (mRangeSignal == nullptr)
    {
        mRangeSignal = std::make_unique<boost::signals2::signal<void(int, int)>>();
        RegisterSignal(name, mRangeSignal.get());
    }
    return true;
}

template <std::size_t N>
DeclarativeUI::IParameterController* FreeVelocityRoll<N>::RoleController(Role role)
{
    return ControllerOrNull(*this, mParamList[role]);
}

// Gives a length in steps, from 1 upwards for a valid index or value. Without a controller the
// length already held is kept. A controller with items supplies a zero-based index, so index 15
// means 16 steps.
template <std::size_t N> int32_t FreeVelocityRoll<N>::ReadTrackLength()
{
    DeclarativeUI::IParameterController* controller = RoleController(kTrackLength);
    if (controller == nullptr)
    {
        return mTrackLength;
    }
    if (controller->GetItemCount() > 0)
    {
        return static_cast<int32_t>(controller->GetItemIndex()) + 1;
    }
    const float value = controller->GetValue();
    const float span = static_cast<float>(std::max(mSteps - 1, 0));
    // A plain value is spread over mSteps - 1 intervals: with 32 steps, 0 gives 1, 0.5 gives
    // lround(15.5) + 1 = 17 and 1 gives 32. The comparison with zero also sends a value that is
    // not a number to length 1, before lround could see it.
    return (value > 0.0f ? static_cast<int32_t>(std::lround(std::min(value, 1.0f) * span)) : 0) + 1;
}

// Takes the starting state straight from the controllers, without the Follow functions that later
// updates go through. The position is normalized, so 0.5 in a lane of 32 steps becomes step 16.
template <std::size_t N> void FreeVelocityRoll<N>::UpdateAfterChildrenLoading()
{
    if (DeclarativeUI::IParameterController* playing = RoleController(kIsRunning))
    {
        mPlaying = playing->GetValue() >= 0.5f;
    }
    if (DeclarativeUI::IParameterController* position = RoleController(kPosition))
    {
        mPlaybackPosition = position->GetValue() * static_cast<float>(mSteps);
    }
    mTrackLength = ReadTrackLength();
}

template <std::size_t N> void FreeVelocityRoll<N>::UpdateViewFromModel(int32_t id)
{
    // Stops here so that -1 is not matched against an mParamList entry that also holds -1.
    if (id == -1)
    {
        return;
    }
    // The loop goes on after a match, because one parameter id may serve several roles. It is also
    // limited by the list's size, which may be shorter than the number of roles.
    for (std::size_t role = 0; role < kRoleCount && role < mParamList.size(); ++role)
    {
        if (mParamList[role] != id)
        {
            continue;
        }
        DeclarativeUI::IParameterController* controller = RoleController(static_cast<Role>(role));
        if (controller == nullptr)
        {
            continue;
        }
        if (role == kIsRunning)
        {
            FollowRunning(*this, controller->GetValue(), mPlaying, mPlaybackPosition, StepWidth(),
                          GetRenderScale());
        }
        else if (role == kPosition)
        {
            FollowPosition(*this, controller->GetValue(), mSteps, mPlaybackPosition, StepWidth(),
                           GetRenderScale());
        }
        else
        {
            FollowTrackLength(*this, ReadTrackLength(), mTrackLength, StepWidth(),
                              GetRenderScale());
        }
    }
}

// Zero when there are no steps, which avoids a division by zero.
template <std::size_t N> float FreeVelocityRoll<N>::StepWidth() const
{
    return mSteps > 0 ? static_cast<float>(getWidth()) / static_cast<float>(mSteps) : 0.0f;
}

template <std::size_t N> juce::Rectangle<int> FreeVelocityRoll<N>::StripAt(float position) const
{
    return PlaybackStrip(position, StepWidth(), GetRenderScale(), getHeight());
}

// Searches mCurrent, not the preview. Where notes overlap, a selected one wins, so pressing on a
// stack keeps the group selected; within each kind the latest start wins, and on equal starts the
// lower index. At height 200, velocity 64 has level 0.479 and is hit from about y 95.7 to 105.7.
template <std::size_t N> int32_t FreeVelocityRoll<N>::HitTest(float x, float y) const
{
    const float height = static_cast<float>(getHeight());
    const float stepWidth = StepWidth();
    int32_t selected = -1;
    int32_t unselected = -1;
    float selectedStart = -std::numeric_limits<float>::max();
    float unselectedStart = selectedStart;
    for (std::size_t index = 0; index < mCurrent.GetUsedCount(); ++index)
    {
        const PianoRollNote& note = mCurrent.notes[index];
        const float level = LevelOf(note.velocity) * height;
        // The level band includes both its edges, but the time span leaves out its end, so at the
        // border of two adjoining notes only the later one is hit.
        if (y < level || y > level + kLevelBand * height || x < note.start * stepWidth ||
            x >= (note.start + note.length) * stepWidth)
        {
            continue;
        }
        int32_t& best = note.IsSelected() ? selected : unselected;
        float& bestStart = note.IsSelected() ? selectedStart : unselectedStart;
        // The test for -1 accepts the first candidate whatever its start; after that only a
        // strictly later start replaces it.
        if (best == -1 || note.start > bestStart)
        {
            best = static_cast<int32_t>(index);
            bestStart = note.start;
        }
    }
    return selected != -1 ? selected : unselected;
}

// Marks the note under the mouse in mCurrent as well as in the preview, so the old marks must be
// cleared first or several notes would stay lit. The roll gets the table as a preview only;
// nothing is committed here.
template <std::size_t N> void FreeVelocityRoll<N>::mouseMove(const juce::MouseEvent& event)
{
    ClearFlags(mCurrent, kHighlighted | kHovered);
    const int32_t hit = HitTest(event.position.x, event.position.y);
    if (hit != -1)
    {
        mCurrent.notes[static_cast<std::size_t>(hit)].flags |= kHighlighted | kHovered;
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    }
    else
    {
        setMouseCursor(juce::MouseCursor::NormalCursor);
    }
    mPreview = mCurrent;
    this->SendNotesToRoll(mPreview);
    mPreviewOn = true;
    repaint();
}

template <std::size_t N> void FreeVelocityRoll<N>::mouseExit(const juce::MouseEvent& event)
{
    // A hover mark left in the committed notes would stay lit in the roll.
    ClearFlags(mPreview, kHighlighted | kHovered);
    // Both tables are cleared because mouseUp copies the preview over mCurrent only while a
    // preview is on, and otherwise commits mCurrent itself. Going through mouseUp also ends a
    // rubber band.
    ClearFlags(mCurrent, kHighlighted | kHovered);
    mouseUp(event);
}

template <std::size_t N> void FreeVelocityRoll<N>::mouseDown(const juce::MouseEvent& event)
{
    // At least 1, so a lane without size does not cause a division by zero.
    const float width = static_cast<float>(std::max(getWidth(), 1));
    const float height = static_cast<float>(std::max(getHeight(), 1));
    const int32_t hit = HitTest(event.position.x, event.position.y);
    mPreviewOn = true;
    mDownStep = event.position.x / width * static_cast<float>(mSteps);
    mDownFraction = event.position.y / height;
    mDownY = event.position.y;
    if (hit == -1)
    {
        // A press on empty ground drops every selection. The range collapses to the nearest whole
        // step, while the band keeps the exact position: pressing at step 5.4 puts the range at 5
        // and the band's corner at 5.4.
        ClearFlags(mCurrent, 0xff);
        const float place = std::round(mDownStep);
        mRangeStart = mRangeEnd = place;
        this->SendRangeToRoll(place, place);
        mRubberBandOn = true;
        mRubberBand = {mDownStep, mDownFraction, 0.0f, 0.0f};
    }
    else
    {
        PianoRollNote& note = mCurrent.notes[static_cast<std::size_t>(hit)];
        // An unselected note becomes the only selected one, and the range grows outward to whole
        // steps: start 2.25 and length 0.5 give 2 to 3. A note already selected leaves the
        // selection alone, so the whole group can be dragged.
        if (!note.IsSelected())
        {
            ClearFlags(mCurrent, 0xff);
            note.flags = PianoRollNote::kSelected;
            mRangeStart = std::floor(note.start);
            mRangeEnd = std::ceil(note.start + note.length);
            this->SendRangeToRoll(mRangeStart, mRangeEnd);
        }
        else
        {
            ClearFlags(mCurrent, kHighlighted | kHovered);
        }
    }
    // Copied only after the flags have been settled, since the preview is what the roll receives
    // and what the rest of the gesture builds on.
    mPreview = mCurrent;
    this->SendNotesToRoll(mPreview);
    repaint();
    EmitSelectedRange(mPreview);
}

template <std::size_t N> void FreeVelocityRoll<N>::mouseDrag(const juce::MouseEvent& event)
{
    const float width = static_cast<float>(std::max(getWidth(), 1));
    const float height = static_cast<float>(std::max(getHeight(), 1));
    if (mRubberBandOn)
    {
        const float step = event.position.x / width * static_cast<float>(mSteps);
        const float fraction = event.position.y / height;
        // Taking the smaller corner and absolute sizes keeps width and height from going negative
        // when the drag runs left or up from the press.
        mRubberBand = {std::min(step, mDownStep), std::min(fraction, mDownFraction),
                       std::abs(step - mDownStep), std::abs(fraction - mDownFraction)};
        const float left = mRubberBand.getX();
        const float right = mRubberBand.getRight();
        const float top = mRubberBand.getY();
        const float bottom = mRubberBand.getBottom();
        for (std::size_t index = 0; index < mPreview.GetUsedCount(); ++index)
        {
            PianoRollNote& note = mPreview.notes[index];
            const float level = LevelOf(note.velocity);
            // Only the first 0.05 step of a note counts, not its whole length. A note starting at
            // 4.0 is caught by a band whose left edge is at 4.03, but not by one starting at 4.1.
            const bool inTime = note.start <= right && note.start + kBandedStart >= left;
            const bool inLevel = level <= bottom && level + kLevelBand >= top;
            if (inTime && inLevel)
            {
                note.flags |= PianoRollNote::kSelected;
            }
            else
            {
                // The selection is worked out anew on every move, so a note drops out again when
                // the band shrinks away from it.
                note.flags &= static_cast<uint8_t>(~PianoRollNote::kSelected);
            }
        }
        mRangeStart = std::round(left);
        mRangeEnd = std::round(right);
        this->SendRangeToRoll(mRangeStart, mRangeEnd);
        EmitSelectedRange(mPreview);
        repaint();
    }
    else
    {
        // Starts again from the notes as they were at the press, because the change below is
        // measured from there; applying it to the last preview would add it up with every move.
        mPreview = mCurrent;
        const float dy = std::round(event.position.y - mDownY);
        // Moving up makes dy negative and so raises the velocity. At height 200, ten pixels up
        // give 10 x 133.68 / 200 = 6.68, cut to 6.
        const int change = static_cast<int>(-dy * kVelocityPerHeight / height);
        for (std::size_t index = 0; index < mPreview.GetUsedCount(); ++index)
        {
            PianoRollNote& note = mPreview.notes[index];
            if (note.IsSelected())
            {
                const int velocity = note.velocity;
                // Each note is limited to 1 to 127 on its own: with a change of 6, velocity 100
                // becomes 106 while 125 stops at 127. Since mCurrent is untouched, dragging back
                // in the same gesture restores the old distances.
                note.velocity = static_cast<uint8_t>(
                    velocity + std::clamp(change, 1 - velocity, 127 - velocity));
            }
        }
        EmitSelectedRange(mPreview);
    }
    this->SendNotesToRoll(mPreview);
    repaint();
}

template <std::size_t N> void FreeVelocityRoll<N>::mouseUp(const juce::MouseEvent&)
{
    // Without a preview mCurrent is already the table to commit, and copying mPreview would bring
    // back older notes.
    if (mPreviewOn)
    {
        mCurrent = mPreview;
    }
    mRubberBandOn = false;
    // The roll tells this lane of its notes while committing: keep what is committed apart.
    const NoteTable committed = mCurrent;
    this->CommitNotesToRoll(committed);
    mPreviewOn = false;
    repaint();
}

template <std::size_t N> juce::Colour FreeVelocityRoll<N>::GetNoteColour(float velocity) const
{
    return VelocityColour::ForVelocityRoll(mColours.mNotes, velocity);
}

template <std::size_t N>
void FreeVelocityRoll<N>::PaintNote(juce::Graphics& g, const PianoRollNote& note) const
{
    const float height = static_cast<float>(getHeight());
    const float stepWidth = StepWidth();
    const float dot = GetRenderScale() * mNotesHeight;
    const float c = static_cast<float>(note.velocity - 1) / 127.0f;
    const bool selected = note.IsSelected();
    const bool hovered = (note.flags & kHovered) != 0;
    const float x = note.start * stepWidth;
    const float w = note.length * stepWidth;
    const float thickness = selected ? 2.0f : 1.0f;
    // Keeps the whole dot inside the lane as long as it is no taller than the lane. With height
    // 220 and dot 20, velocity 1 puts the top at 200 and velocity 64 at about 100.8; the stem then
    // lies at 110, cut to a whole pixel.
    const float dotTop = (height - dot) * (1.0f - c);
    const auto stemY = static_cast<float>(static_cast<int>(dotTop + dot / 2.0f));

    if (w > dot)
    {
        // The gradient goes under the stem, which stays in its own colour.
        if (mPrettyAlpha)
        {
            const juce::Colour base =
                selected ? mColours.mSelectedPrettyAlpha : mColours.mPrettyAlpha;
            const float amount = mPrettyAlphaAmount;
            // Limited before rounding, because the attribute may be far larger than an integer can
            // hold. The default amount 0.1 gives alpha 26.
            const auto alpha = static_cast<juce::uint8>(
                amount <= 0.0f ? 0 : (amount >= 1.0f ? 255 : std::lround(amount * 255.0f)));
            // The gradient is fixed to the lane, not to the stem, so low notes begin fainter: a
            // stem at half the height starts at about 44 percent of the alpha.
            g.setGradientFill(juce::ColourGradient(base.withAlpha(alpha), 0.0f, 0.0f,
                                                   base.withAlpha(static_cast<juce::uint8>(0)),
                                                   0.0f, kGradientEnd * height, false));
            g.fillRect(x, stemY, w, height);
        }
        // With dots on, the stem begins at the dot's right edge and does not cross an unfilled
        // circle. The width stays positive because the note is wider than the dot here.
        const float from = mDrawCircles ? x + dot : x;
        g.setColour(hovered ? mColours.mHoveredNote : mColours.mEditedNote);
        g.fillRect(from, stemY, x + w - from, thickness);
    }
    if (mDrawCircles)
    {
        juce::Colour colour = GetNoteColour(c);
        if (hovered)
        {
            // Half a turn gives the opposite hue, which sets the hovered dot apart from its
            // velocity colour.
            colour = colour.withRotatedHue(0.5f);
        }
        g.setColour(colour);
        if (selected)
        {
            g.fillEllipse(x, dotTop, dot, dot);
        }
        else
        {
            g.drawEllipse(x, dotTop, dot, dot, thickness);
        }
    }
}

template <std::size_t N> void FreeVelocityRoll<N>::PaintSmartComponent(juce::Graphics& g)
{
    const float stepWidth = StepWidth();
    const float scale = GetRenderScale();
    if (mSteps >= 4)
    {
        g.setColour(mColours.mBgDark);
        g.fillRect(getLocalBounds());
    }
    g.setColour(mColours.mLines);
    FillStepLines(mSteps, stepWidth,
                  [&g, this](int x, int columns) { g.fillRect(x, 0, columns, getHeight()); });

    // While a preview is on, the lane paints the table last built by the mouse handlers, so
    // unfinished changes are visible before they are committed.
    const NoteTable& shown = mPreviewOn ? mPreview : mCurrent;
    const auto pass = [&](auto wanted)
    {
        for (std::size_t index = 0; index < shown.GetUsedCount(); ++index)
        {
            if (wanted(shown.notes[index]))
            {
                PaintNote(g, shown.notes[index]);
            }
        }
    };
    // Three passes set the stacking: unselected notes at the bottom, selected ones above them,
    // hovered ones on top. The conditions exclude each other, so no note is painted twice.
    pass([](const PianoRollNote& note)
         { return !note.IsSelected() && (note.flags & kHovered) == 0; });
    pass([](const PianoRollNote& note)
         { return note.IsSelected() && (note.flags & kHovered) == 0; });
    pass([](const PianoRollNote& note) { return (note.flags & kHovered) != 0; });

    PaintTrackEndAndPlayback(g, *this, mTrackLength, stepWidth, scale, mPlaying, mPlaybackPosition,
                             {mColours.mTrackLength, mColours.mInactive, mColours.mPlaybackLine});

    if (mRubberBandOn)
    {
        const float height = static_cast<float>(getHeight());
        g.setColour(juce::Colours::white);
        // The band is kept in steps and height fractions and turned into pixels only here, so it
        // stays over the same notes if the lane changes size.
        g.drawRect(juce::Rectangle<float>(
                       mRubberBand.getX() * stepWidth, mRubberBand.getY() * height,
                       mRubberBand.getWidth() * stepWidth, mRubberBand.getHeight() * height),
                   2.0f);
    }
}

// The template's member definitions are in this source file, so this line generates the code that
// the header's extern declaration promises. Another table size would need its own instantiation
// here to link.
template class FreeVelocityRoll<1024>;
} // namespace Kestavo::JuceKestavoLib
