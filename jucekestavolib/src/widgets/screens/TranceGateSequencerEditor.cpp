/*
 * Draws a step sequence as a ring of pie segments and edits it with mouse, slots and rotate
 * triggers. Parameter values come in through UpdateViewFromModel, which fills mSequence and
 * rebuilds the outlines in mRecords; painting and hit testing read those outlines. Edits go the
 * other way: they change mSequence first, then StoreSequence writes it to the steps, links and
 * length parameters. A mouse press opens a gesture, drags extend or undo the edit step by step
 * against a snapshot, and the release closes the gesture. mSequence.mLength is the length being
 * edited, while mSegmentCount is the number of segments drawn and is set from the length parameter
 * in ReadLength.
 */
#include "widgets/screens/TranceGateSequencerEditor.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponentDispatch.h"
#include "DeclarativeUI/core/SShared.h"
#include "graphics/ADrawable.h"
#include "lookandfeel/ColourText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kTranceGateTwoPi = 6.2831853f;

/** The ids of the roles, by position; ids beyond the roles are left out. */
std::vector<int32_t> RoleIds(const std::vector<int32_t>& ids)
{
    // Ids bind to roles purely by position, so a surplus is cut here and the title list, sized
    // from this result, stays equally long.
    const size_t count = std::min<size_t>(ids.size(), TranceGateSequencerEditor::kRoleCount);
    return {ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(count)};
}

/** The role names of the first `count` positions, which bind the ids by position. */
std::vector<std::string> RoleTitles(size_t count)
{
    const std::vector<std::string>& names = TranceGateSequencerEditor::RoleNames();
    return {names.begin(), names.begin() + static_cast<std::ptrdiff_t>(count)};
}
} // namespace

const std::vector<std::string>& TranceGateSequencerEditor::RoleNames()
{
    // The order has to match the Role values, because ids, titles and mParamList entries are
    // paired by index. The static local lives on after the call, so returning a reference is
    // valid.
    static const std::vector<std::string> names{"Steps",        "Links",       "Length",
                                                "Current Step", "Rotate Left", "Rotate Right"};
    return names;
}

TranceGateSequencerEditor::TranceGateSequencerEditor(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<int32_t>& ids)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, this, RoleNames(), kRoleCount,
                                   RoleTitles(RoleIds(ids).size()), RoleIds(ids))
{
    // Steps, links and length must be bound; the remaining roles may stay at id -1, which
    // IntegerValue and the matches test treat as absent.
    for (size_t role = kStepsRole; role <= kLengthRole; ++role)
    {
        CheckRequiredParam(role);
    }
    // An id of -1 loads every bound role without firing the rotate triggers, so building the view
    // does not rotate the stored sequence.
    UpdateViewFromModel(-1);
}

TranceGateSequencerEditor::~TranceGateSequencerEditor()
{
    // Closes gestures still open when the view is destroyed between a press and its release.
    mGestures.EndAll();
}

std::unique_ptr<TranceGateSequencerEditor>
TranceGateSequencerEditor::Create(const XmlNode* node, const std::string& name,
                                  DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    // A "param" attribute of its own is the first of the list.
    std::vector<int32_t> ids = params.mIds;
    // With a main id of 7, the list 3, 4 becomes 7, 3, 4, while 7, 3 stays as it is. The check on
    // the front avoids binding the same id to the first two roles, and -1 means that no main id
    // was given.
    if (params.mMainParamId != -1 && (ids.empty() || ids.front() != params.mMainParamId))
    {
        ids.insert(ids.begin(), params.mMainParamId);
    }
    auto editor = std::make_unique<TranceGateSequencerEditor>(
        name, shared.GetParameterControllerGenerator(), ids);
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *editor, false);
    return editor;
}

void TranceGateSequencerEditor::SetAttributes(const XmlNode* node, const XmlNode* style,
                                              DeclarativeUI::SShared& shared)
{
    mStepOff = ReadColourAttributeOrDefault("step-off-color", node, style, mStepOff, shared);
    mStepOn = ReadColourAttributeOrDefault("step-on-color", node, style, mStepOn, shared);
    mHover = ReadColourAttributeOrDefault("step-hover-color", node, style, mHover, shared);
    // The fallback is mHover as just read by the previous statement, so a node that gives only
    // step-hover-color colours both hover states. Swapping the two statements would change that.
    mHoverOn = ReadColourAttributeOrDefault("step-hover-on-color", node, style, mHover, shared);
    mCurrentOn =
        ReadColourAttributeOrDefault("step-current-color-on", node, style, mCurrentOn, shared);
    mCurrentOff =
        ReadColourAttributeOrDefault("step-current-color-off", node, style, mCurrentOff, shared);
}

bool TranceGateSequencerEditor::CreateSlotOnDemand(const std::string& name)
{
    const auto none = [this, &name](auto body)
    {
        // The slot outlives this call, so the name is copied into the closure; capturing the
        // reference would leave it dangling when the slot fires.
        RegisterSlot<void()>(name,
                             [this, body, slot = name] { GuardCallback(slot.c_str(), body); });
        return true;
    };
    const auto colour = [this, &name](juce::Colour TranceGateSequencerEditor::*member)
    {
        RegisterSlot<void(const std::string&)>(name,
                                               [this, member](const std::string& text)
                                               {
                                                   this->*member = ColourFromHexText(text);
                                                   repaint();
                                               });
        return true;
    };
    if (name == "DuplicateSequence")
    {
        // DuplicateSequence stores its own result, unlike the rotations below, which change
        // mSequence only and need StoreSequence after them.
        return none([this] { DuplicateSequence(); });
    }
    if (name == "RotateLeft")
    {
        return none(
            [this]
            {
                RotateSequenceLeft();
                StoreSequence();
            });
    }
    if (name == "RotateRight")
    {
        return none(
            [this]
            {
                RotateSequenceRight();
                StoreSequence();
            });
    }
    if (name == "SetStepOnColor")
    {
        return colour(&TranceGateSequencerEditor::mStepOn);
    }
    if (name == "SetCurrentStepOnColor")
    {
        return colour(&TranceGateSequencerEditor::mCurrentOn);
    }
    return SmartComponent::CreateSlotOnDemand(name);
}

// Empty for an unbound role and for NaN or infinity, so callers leave their state alone in those
// cases. The fraction is dropped: 3.9 gives 3.
std::optional<int32_t> TranceGateSequencerEditor::IntegerValue(Role role)
{
    const int32_t id = mParamList[role];
    if (id == -1)
    {
        return std::nullopt;
    }
    const float value = GetController(id).GetValue();
    if (!std::isfinite(value))
    {
        return std::nullopt;
    }
    // The limits are compared as double because float cannot hold the largest int32_t exactly, and
    // converting an out-of-range value to an integer is undefined.
    const double clamped = std::clamp(static_cast<double>(value),
                                      static_cast<double>(std::numeric_limits<int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(clamped);
}

// Brings bytes to 0 or 1. Null data leaves the target as it was, and data shorter than the target
// leaves the tail entries unchanged.
void TranceGateSequencerEditor::ReadData(Role role, std::array<uint8_t, kMaxSteps>& target)
{
    size_t size = 0;
    const uint8_t* data = GetController(mParamList[role]).GetData(size);
    if (data == nullptr)
    {
        return;
    }
    const size_t count = std::min(size, target.size());
    for (size_t i = 0; i < count; ++i)
    {
        target[i] = data[i] != 0 ? 1 : 0;
    }
}

// Maps the normalized length to a step count: 0.5 gives 15.5, cut to 15, plus kMinSteps (2) makes
// 17 steps. Shapes are rebuilt only when the count differs from the one drawn.
void TranceGateSequencerEditor::ReadLength()
{
    const float product = GetController(mParamList[kLengthRole]).GetValue() * 31.0f;
    // A product that is not above 0 (NaN included) gives the shortest ring.
    int32_t count = kMinSteps;
    // The comparison is false for NaN, and the cap at 31 precedes the cast, so the conversion to
    // an integer stays in range.
    if (product > 0.0f)
    {
        count = kMinSteps + static_cast<int32_t>(std::min(product, 31.0f));
    }
    count = std::clamp(count, kMinSteps, kMaxSteps);
    if (count != mSegmentCount)
    {
        // Both counts are set before the rebuild, which takes the segment angle from mSegmentCount
        // and the end of the last possible tie from mLength.
        mSequence.mLength = count;
        mSegmentCount = count;
        RebuildShapes(false);
    }
}

// An id of -1 refreshes every bound role; another id refreshes the roles bound to it. Edits do not
// rebuild the shapes themselves, so new gates and a new segment count become visible through this
// method.
void TranceGateSequencerEditor::UpdateViewFromModel(int32_t id)
{
    const auto matches = [this, id](Role role)
    { return mParamList[role] != -1 && (id == -1 || mParamList[role] == id); };
    if (matches(kStepsRole) || matches(kLinksRole))
    {
        if (matches(kStepsRole))
        {
            ReadData(kStepsRole, mSequence.mSteps);
        }
        if (matches(kLinksRole))
        {
            ReadData(kLinksRole, mSequence.mLinks);
        }
        // The step outlines depend on the count and the size alone, so new steps or links need
        // only the gates rebuilt.
        RebuildShapes(true);
    }
    if (matches(kLengthRole))
    {
        ReadLength();
    }
    if (matches(kCurrentStepRole))
    {
        const std::optional<int32_t> current = IntegerValue(kCurrentStepRole);
        if (current && *current != mCurrentStep)
        {
            mCurrentStep = *current;
            repaint();
        }
    }
    // The triggers act on their own changes only, never on a refresh of every parameter.
    if (id == -1)
    {
        return;
    }
    if (matches(kRotateLeftRole))
    {
        const std::optional<int32_t> trigger = IntegerValue(kRotateLeftRole);
        // A value of 1 or more fires the trigger; the return to 0 is ignored, so a press and
        // release rotates once.
        if (trigger && *trigger >= 1)
        {
            RotateSequenceLeft();
            StoreSequence();
        }
    }
    if (matches(kRotateRightRole))
    {
        const std::optional<int32_t> trigger = IntegerValue(kRotateRightRole);
        if (trigger && *trigger >= 1)
        {
            RotateSequenceRight();
            StoreSequence();
        }
    }
}

// Writes the whole sequence, whichever part of it changed. Mouse edits must call this while
// mInGesture is set, so that the three parameters are touched before their values change; mouseUp
// then ends those gestures. Slots and triggers outside a mouse press write without touching.
void TranceGateSequencerEditor::StoreSequence()
{
    if (mInGesture)
    {
        for (const int32_t role : {kStepsRole, kLinksRole, kLengthRole})
        {
            if (const int32_t id = mParamList[role]; id != -1)
            {
                mGestures.Touch(id);
            }
        }
    }
    SetValueFromData(mParamList[kStepsRole], mSequence.mSteps.data(), mSequence.mSteps.size(),
                     true);
    SetValueFromData(mParamList[kLinksRole], mSequence.mLinks.data(), mSequence.mLinks.size(),
                     true);
    // The length parameter is the discrete one the view reads back (item = length - 2).
    SetItemIndex(mParamList[kLengthRole], mSequence.mLength - kMinSteps, true);
}

// Moves the first entry to the end within the active length: steps 1 0 0 1 become 0 0 1 1. Links
// turn along with their steps, and entries beyond the length stay in place. The caller stores the
// result.
void TranceGateSequencerEditor::RotateSequenceLeft()
{
    const auto length = static_cast<size_t>(std::clamp(mSequence.mLength, 0, kMaxSteps));
    if (length < 2)
    {
        return;
    }
    std::rotate(mSequence.mSteps.begin(), mSequence.mSteps.begin() + 1,
                mSequence.mSteps.begin() + static_cast<std::ptrdiff_t>(length));
    std::rotate(mSequence.mLinks.begin(), mSequence.mLinks.begin() + 1,
                mSequence.mLinks.begin() + static_cast<std::ptrdiff_t>(length));
}

void TranceGateSequencerEditor::RotateSequenceRight()
{
    const auto length = static_cast<size_t>(std::clamp(mSequence.mLength, 0, kMaxSteps));
    if (length < 2)
    {
        return;
    }
    // The last active entry becomes the first, so 1 0 0 1 turns into 1 1 0 0. A length below 2 has
    // returned already, which keeps this index at 1 or more.
    const auto last = static_cast<std::ptrdiff_t>(length) - 1;
    std::rotate(mSequence.mSteps.begin(), mSequence.mSteps.begin() + last,
                mSequence.mSteps.begin() + last + 1);
    std::rotate(mSequence.mLinks.begin(), mSequence.mLinks.begin() + last,
                mSequence.mLinks.begin() + last + 1);
}

// Appends a copy of the sequence: with 8 steps, entries 0 to 7 are copied to 8 to 15 and the
// length item becomes 14. Nothing happens when the doubled length would not fit. mSegmentCount is
// deliberately left alone here, since ReadLength compares against it to decide whether the ring
// needs rebuilding.
void TranceGateSequencerEditor::DuplicateSequence()
{
    const int32_t n = mSequence.mLength;
    if (mSegmentCount > kMaxSteps / 2 || n < 1 || 2 * n > kMaxSteps)
    {
        return;
    }
    for (int32_t i = 0; i < n; ++i)
    {
        mSequence.mSteps[static_cast<size_t>(n + i)] = mSequence.mSteps[static_cast<size_t>(i)];
        mSequence.mLinks[static_cast<size_t>(n + i)] = mSequence.mLinks[static_cast<size_t>(i)];
    }
    // Cuts the tie between the end of the first half and the start of the copy. It runs after the
    // loop, so the copy's last link keeps the original value.
    mSequence.mLinks[static_cast<size_t>(n - 1)] = 0;
    mSequence.mLength = 2 * n;
    SetItemIndex(mParamList[kLengthRole], 2 * n - kMinSteps, true);
    StoreSequence();
}

void TranceGateSequencerEditor::SetStep(int32_t step, bool on)
{
    if (step >= 0 && step < kMaxSteps)
    {
        mSequence.mSteps[static_cast<size_t>(step)] = on ? 1 : 0;
    }
}

// Link i ties step i to step i + 1, so a step touches two links: for step 5 these are 4 and 5. A
// step switched off must lose both, or a tie would come back when it is switched on again.
void TranceGateSequencerEditor::ClearLinksAround(int32_t step)
{
    if (step > 0 && step <= kMaxSteps)
    {
        mSequence.mLinks[static_cast<size_t>(step - 1)] = 0;
    }
    if (step >= 0 && step < kMaxSteps)
    {
        mSequence.mLinks[static_cast<size_t>(step)] = 0;
    }
}

juce::Path TranceGateSequencerEditor::PieSegment(float from, float to) const
{
    juce::Path path;
    // Leaves a margin of two scaled units on each side. A 200 x 120 view at scale 1 gives a
    // diameter of 116 and a box at 42, 2, centred.
    const float diameter =
        static_cast<float>(std::min(getWidth(), getHeight())) - 4.0f * GetRenderScale();
    // A view too small for the ring, or a segment narrower than its gaps, yields an empty path,
    // which painting skips and hit testing never matches.
    if (!(diameter > 0.0f) || !(to > from))
    {
        return path;
    }
    const juce::Rectangle<float> box((static_cast<float>(getWidth()) - diameter) / 2.0f,
                                     (static_cast<float>(getHeight()) - diameter) / 2.0f, diameter,
                                     diameter);
    path.addPieSegment(box, from, to, kInnerProportion);
    return path;
}

// Step outlines, one per segment, serve hit testing and highlights; gate outlines span tied steps
// and are what the ring normally shows. With linksOnly the step outlines and end angles are kept.
// The division needs mSegmentCount above 0.
void TranceGateSequencerEditor::RebuildShapes(bool linksOnly)
{
    const float angle = kTranceGateTwoPi / static_cast<float>(mSegmentCount);
    if (!linksOnly)
    {
        float start = 0.0f;
        for (int32_t i = 0; i < kMaxSteps; ++i)
        {
            StepRecord& record = mRecords[static_cast<size_t>(i)];
            if (i >= mSegmentCount)
            {
                // Records beyond the ring are reset so that no outline of a longer ring is left
                // behind.
                record = StepRecord();
                continue;
            }
            record.mStepShape = PieSegment(start + kGap, start + angle - kGap);
            record.mEndAngle = start + angle;
            start += angle;
        }
    }
    for (StepRecord& record : mRecords)
    {
        record.mGateShape.clear();
    }
    const auto on = [this](int32_t i) { return mSequence.mSteps[static_cast<size_t>(i)] != 0; };
    const auto linked = [this](int32_t i) { return mSequence.mLinks[static_cast<size_t>(i)] != 0; };
    float start = 0.0f;
    int32_t i = 0;
    // Each gate is stored at the first step of its run. If steps 0, 1 and 2 are on and links 0 and
    // 1 are set, end reaches 3: record 0 gets one shape three angles wide, and records 1 and 2
    // stay empty. An off step gets a gate of its own.
    while (i < mSegmentCount)
    {
        int32_t end = i + 1;
        if (on(i) && i < mSequence.mLength - 1 && linked(i))
        {
            while (end < mSegmentCount && on(end) && linked(end - 1))
            {
                ++end;
            }
        }
        const float stop = start + angle * static_cast<float>(end - i);
        mRecords[static_cast<size_t>(i)].mGateShape = PieSegment(start + kGap, stop - kGap);
        start = stop;
        i = end;
    }
    repaint();
}

void TranceGateSequencerEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // The outlines are in component coordinates, so a new size needs the step shapes as well as
    // the gates.
    RebuildShapes(false);
}

void TranceGateSequencerEditor::ExcludeFromClip(juce::Graphics& g, const juce::Path& shape) const
{
    juce::Path outside;
    outside.addRectangle(getLocalBounds().toFloat());
    outside.addPath(shape);
    // With the even-odd rule the shape's area, covered by both rectangle and shape, counts as
    // outside, which leaves the bounds minus the shape.
    outside.setUsingNonZeroWinding(false);
    g.reduceClipRegion(outside);
}

// Highlights are painted first and then cut out of the clip, so the gates drawn later cannot cover
// them. Within a tied run, therefore, just the current or hovered step changes colour. The saved
// state restores the clip at the end.
void TranceGateSequencerEditor::PaintSmartComponent(juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState state(g);
    const auto on = [this](int32_t i) { return mSequence.mSteps[static_cast<size_t>(i)] != 0; };
    if (mCurrentStep >= 0 && mCurrentStep < mSegmentCount)
    {
        const juce::Path& shape = mRecords[static_cast<size_t>(mCurrentStep)].mStepShape;
        g.setColour(on(mCurrentStep) ? mCurrentOn : mCurrentOff);
        g.fillPath(shape);
        ExcludeFromClip(g, shape);
    }
    if (mHovered && *mHovered != mCurrentStep && *mHovered >= 0 && *mHovered < mSegmentCount)
    {
        const juce::Path& shape = mRecords[static_cast<size_t>(*mHovered)].mStepShape;
        g.setColour(on(*mHovered) ? mHoverOn : mHover);
        g.fillPath(shape);
        ExcludeFromClip(g, shape);
    }
    for (int32_t i = 0; i < mSegmentCount; ++i)
    {
        const juce::Path& gate = mRecords[static_cast<size_t>(i)].mGateShape;
        // Steps swallowed by an earlier tie have no gate of their own.
        if (gate.isEmpty())
        {
            continue;
        }
        if (g.isClipEmpty())
        {
            break;
        }
        g.setColour(on(i) ? mStepOn : mStepOff);
        g.fillPath(gate);
    }
}

std::optional<int32_t> TranceGateSequencerEditor::StepAt(juce::Point<int> point) const
{
    const juce::Point<float> at = point.toFloat();
    for (int32_t i = 0; i < mSegmentCount; ++i)
    {
        if (mRecords[static_cast<size_t>(i)].mStepShape.contains(at))
        {
            return i;
        }
    }
    return std::nullopt;
}

// Unlike StepAt, this ignores the distance from the centre, so a drag may stray into the hole or
// beyond the ring. Angles run clockwise from the top, as in the pie segments: with 6 steps, a
// point straight to the left gives -1.571, wrapped to 4.712, which lies in step 4 (4.189 to
// 5.236).
int32_t TranceGateSequencerEditor::StepAtAngle(juce::Point<int> point) const
{
    float angle = std::atan2(static_cast<float>(point.x) - static_cast<float>(getWidth()) / 2.0f,
                             static_cast<float>(getHeight()) / 2.0f - static_cast<float>(point.y));
    if (angle < 0.0f)
    {
        angle += kTranceGateTwoPi;
    }
    for (int32_t i = 0; i < mSegmentCount; ++i)
    {
        if (mRecords[static_cast<size_t>(i)].mEndAngle >= angle)
        {
            return i;
        }
    }
    // The end angles are summed in float, so the last one can fall slightly short of a full turn;
    // an angle past it belongs to the last step.
    return mSegmentCount - 1;
}

bool TranceGateSequencerEditor::IgnoresMouse() const
{
    return IsDisabledForEvents() && !GetReactToMouseWhenDisabled();
}

bool TranceGateSequencerEditor::hitTest(int x, int y)
{
    // The hole, the gaps and the corners do not take the mouse.
    return StepAt({x, y}).has_value();
}

void TranceGateSequencerEditor::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    if (IgnoresMouse())
    {
        return;
    }
    // During a drag mHovered is the last step the drag accepted, so it must not follow the pointer
    // here.
    if (mDragMode != kNoDrag)
    {
        return;
    }
    const std::optional<int32_t> step = StepAt(event.getPosition());
    if (step != mHovered)
    {
        mHovered = step;
        repaint();
    }
}

void TranceGateSequencerEditor::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    if (IgnoresMouse())
    {
        return;
    }
    mHovered.reset();
    repaint();
}

void TranceGateSequencerEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (IgnoresMouse())
    {
        return;
    }
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      mInGesture = true;
                      mPressed = StepAt(event.getPosition());
                      mPressedWithLeft = event.mods.isLeftButtonDown();
                      // Taken before the edit below, because mouseUp and the choice of drag mode
                      // need the state from before the press.
                      mPressedWasOn = mPressed && mSequence.mSteps[static_cast<size_t>(*mPressed)];
                      if (!mPressed)
                      {
                          return;
                      }
                      const int32_t i = *mPressed;
                      // An off step turns on at once. A left press on a step that is on waits,
                      // since it may become a tie drag; mouseUp switches the step off if no drag
                      // followed.
                      if (mPressedWithLeft && !mPressedWasOn)
                      {
                          SetStep(i, true);
                          StoreSequence();
                      }
                      else if (event.mods.isRightButtonDown() && mPressedWasOn)
                      {
                          SetStep(i, false);
                          ClearLinksAround(i);
                          StoreSequence();
                      }
                  });
}

void TranceGateSequencerEditor::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (IgnoresMouse())
    {
        return;
    }
    GuardCallback("mouseDrag",
                  [this, &event]
                  {
                      if (!mHovered)
                      {
                          return;
                      }
                      const int32_t step = StepAtAngle(event.getPosition());
                      const int32_t count = mSegmentCount;
                      // Neighbours wrap around the ring: with 8 steps, step 0 has 7 and 1. A jump
                      // past a neighbour is ignored until the pointer is next to the last accepted
                      // step again.
                      const int32_t previous = (*mHovered - 1 + count) % count;
                      const int32_t next = (*mHovered + 1) % count;
                      if (step == *mHovered || (step != previous && step != next))
                      {
                          return;
                      }
                      AcceptDragMove(step, event.mods.isRightButtonDown());
                  });
}

// Drawing forward from step 2 over 3 and 4 and then turning back to 3 restores 4; moving on to 2
// restores 3. The pressed step is then reached, reverting ends, and a further move to step 1 draws
// again. Callers must ensure that mHovered is set and that step is its neighbour.
void TranceGateSequencerEditor::AcceptDragMove(int32_t step, bool rightButton)
{
    const int32_t left = *mHovered;
    const bool backward = step == (left - 1 + mSegmentCount) % mSegmentCount;
    mHovered = step;
    if (mDragMode == kNoDrag)
    {
        mDragMode = rightButton ? kErase : (mPressedWasOn ? kTie : kDraw);
        mBackward = backward;
        // The snapshot already contains the edit made by the press, so dragging back undoes the
        // drag but keeps the pressed step's change.
        mSnapshot = mSequence;
        mReverting = false;
    }
    else if (backward != mBackward)
    {
        mReverting = !mReverting;
        mBackward = backward;
    }
    if (!mReverting)
    {
        SetStep(step, mDragMode != kErase);
        if (mDragMode == kErase)
        {
            ClearLinksAround(step);
        }
        else if (mDragMode == kTie)
        {
            // The link between the two steps sits at the lower index: moving from 4 to 5 sets link
            // 4, moving from 4 to 3 sets link 3. Crossing between the last step and the first sets
            // none, as ties do not wrap.
            if (!backward && step > 0)
            {
                mSequence.mLinks[static_cast<size_t>(step - 1)] = 1;
            }
            else if (backward && step < mSequence.mLength - 1)
            {
                mSequence.mLinks[static_cast<size_t>(step)] = 1;
            }
        }
    }
    else
    {
        // The step just left is restored, not the one entered.
        RestoreFromSnapshot(left, backward);
        if (mHovered == mPressed)
        {
            mReverting = false;
        }
    }
    StoreSequence();
    repaint();
}

// Puts one step back together with the link to the neighbour the drag is returning to: link j - 1
// when moving backward, link j when moving forward. If the step was off in the snapshot, both of
// its links are cleared.
void TranceGateSequencerEditor::RestoreFromSnapshot(int32_t step, bool backward)
{
    const auto j = static_cast<size_t>(step);
    mSequence.mSteps[j] = mSnapshot.mSteps[j];
    if (mSequence.mSteps[j] == 0)
    {
        ClearLinksAround(step);
    }
    else if (backward)
    {
        if (step > 0)
        {
            mSequence.mLinks[j - 1] = mSnapshot.mLinks[j - 1];
        }
    }
    else
    {
        // A link on the last step has no partner, so it is set to 0 under either length.
        mSequence.mLinks[j] = step < mSnapshot.mLength - 1 && step < mSequence.mLength - 1
                                  ? mSnapshot.mLinks[j]
                                  : uint8_t{0};
    }
}

void TranceGateSequencerEditor::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    GuardCallback("mouseUp",
                  [this, &event]
                  {
                      // A click without an accepted drag switches off a step that was on before
                      // the press, provided the release is on the same step.
                      if (!IgnoresMouse() && mDragMode == kNoDrag && mPressed && mPressedWasOn &&
                          mPressedWithLeft && StepAt(event.getPosition()) == mPressed)
                      {
                          SetStep(*mPressed, false);
                          ClearLinksAround(*mPressed);
                          StoreSequence();
                      }
                      mDragMode = kNoDrag;
                      mPressed.reset();
                  });
    // Done outside the guarded body and even when the mouse is ignored, so a view disabled during
    // a press still closes its gestures. It must follow the store above, which touches parameters
    // only while the flag is set.
    mInGesture = false;
    mGestures.EndAll();
}
} // namespace Kestavo::JuceKestavoLib
