/*
 * Keeps a curve made of points with bendable segments, edits it as a whole, draws it and ties it
 * to model parameters found by their role position. Edits go to mPoints, raise mCurveDirty and end
 * in CommitFunction; the next RenderOpenGL turns the points into vertices again. Changes from the
 * model enter through UpdateViewFromModel, which raises mUpdatingFromModel so that the setters it
 * reaches hold back their side effects. Attributes must be read before the parameter base is
 * built, and UpdateGeometry must run before pins or points are placed. The grid and pins are
 * painted with juce::Graphics, the curve and its feedback with OpenGL.
 */
#include "widgets/curves/FunctionEditor.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "easing/Easing.h"
#include "graphics/GLRenderContext.h"
#include "lookandfeel/ALookAndFeel.h"
#include "lookandfeel/ColourText.h"
#include "widgets/curves/CurveShaders.h"
#include "widgets/curves/points/PointStyleAttributes.h"
#include "widgets/filterScreen/GLDrawing.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"
#include "widgets/logic/CopyBlockComponent.h"
#include "widgets/screens/DecimalInteger.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <juce_opengl/juce_opengl.h>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kProgram = "common/FunctionTracer";
constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
// Alpha factors of the grid lines.
constexpr float kFullLine = 1.0f;
constexpr float kHalfLine = 0.675f;
constexpr float kFaintLine = 0.35f;

// Rounds to the nearest step and caps at 255 before the cast, because a larger float does not fit
// in a uint8. Alpha 200 with factor 0.35 gives 70, and 255 with 0.675 gives 172. The factor must
// not be negative.
juce::Colour WithAlphaFactor(juce::Colour colour, float factor)
{
    const float alpha = std::nearbyint(static_cast<float>(colour.getAlpha()) * factor);
    return colour.withAlpha(static_cast<juce::uint8>(std::min(alpha, 255.0f)));
}
} // namespace

void FunctionEditorAttributes::ReadFunctionEditorAttributes(const XmlNode* node,
                                                            DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    // These helpers take the member's present value as the fallback, so an attribute that is not
    // given leaves the member as it was.
    const auto flag = [&](const char* attribute, bool current)
    { return ReadBoolAttribute(attribute, node, style, current, constants); };
    const auto number = [&](const char* attribute, float current)
    {
        return ReadBoundedFloatAttribute(attribute, node, style, constants, kFloatMax)
            .value_or(current);
    };
    const auto integer = [&](const char* attribute, int32_t current) {
        return ReadBoundedIntAttribute(attribute, node, style, constants, kIntMax)
            .value_or(current);
    };
    const auto colour = [&](const char* attribute, juce::Colour current)
    { return ReadColourAttributeOrDefault(attribute, node, style, current, shared); };

    mEdgeContinuity = flag("edge-continuity", mEdgeContinuity);
    mResetValue = number("reset-value", mResetValue);
    mPointColour = colour("point-color", mPointColour);
    mUnselectedFillPointColour = colour("unselected-fill-point-color", mUnselectedFillPointColour);
    // The fallback here is the point colour, not the member's own value, so "point-color" has to
    // be read before this line.
    mSelectedFillPointColour = colour("selected-fill-point-color", mPointColour);
    mPointSpecificColour = colour("point-specific-color", mPointSpecificColour);
    mCurveColour = colour("curve-color", mCurveColour);
    mGridColour = colour("grid-color", mGridColour);
    mFeedbackColour = colour("feedback-color", mFeedbackColour);
    mPointSize = integer("point-size", mPointSize);
    mPointBorderSize = number("point-border-size", mPointBorderSize);
    mSelectedPointCircleAround = flag("selected-point-circle-around", mSelectedPointCircleAround);
    mSegmentHandleSize = integer("segment-handle-size", mSegmentHandleSize);
    // The requested number is kept apart from the clamped one so that the difference can be
    // logged. A limit of 1 becomes 2 with a warning. The lower bound also keeps the divisor of
    // IndexValue at 1 or more.
    const int32_t limit = integer("points-limit", mPointsLimit);
    // The blob holds 72 points and a non-periodic function needs its two ends.
    mPointsLimit = std::clamp<int32_t>(limit, 2, FunctionEditor::kMaximumPoints);
    if (mPointsLimit != limit)
    {
        CLog::Log("gui", LogLevel::Warning, "[FunctionEditor] points-limit ", limit, " limited to ",
                  mPointsLimit);
    }
    mMaxTension = number("max-tension", mMaxTension);
    mIsSamplePath = flag("is-sample-path", mIsSamplePath);
    mStereoFeedback = flag("stereo-feedback", mStereoFeedback);
    mFeedbackWidth = number("feedback-width", mFeedbackWidth);
    mMidiCurve = flag("midi-curve", mMidiCurve);
    // An absent or empty type leaves mFeedbackTypeValue alone, while a text outside the four known
    // ones throws and so stops the construction of the editor.
    const std::string type = ReadAttributeOrDefault("feedback-type", node, style, "");
    if (type == "smooth-scanner")
    {
        mFeedbackTypeValue = kSmoothScanner;
    }
    else if (type == "hard-scanner")
    {
        mFeedbackTypeValue = kHardScanner;
    }
    else if (type == "vertical-bar")
    {
        mFeedbackTypeValue = kVerticalBar;
    }
    else if (type == "point")
    {
        mFeedbackTypeValue = kPoint;
    }
    else if (!type.empty())
    {
        KESTAVO_THROW("[FunctionEditor] Unknown feedback type " + type);
    }
    // The type must be settled first: the size is read for the point type alone, whether the type
    // came from the attribute or was the default.
    if (mFeedbackTypeValue == kPoint)
    {
        mFeedbackPointSize = integer("feedback-point-size", mFeedbackPointSize);
    }
    LooperPinAttributes::ReadAttributes(node, shared);
}

// ----------------------------------------------------------------------------------------------

const std::vector<std::string>& FunctionEditor::RoleNames()
{
    // The position of a name is its role number. RoleId uses it as an index into mParamList and
    // UpdateViewFromModel gets the role back from the position of an id, so the order must match
    // the role constants. A new name needs its constant at the same position.
    static const std::vector<std::string> names = {"horizontal-grid",
                                                   "vertical-grid",
                                                   "snap-to-grid",
                                                   "sustain-point",
                                                   "loopstart-point",
                                                   "tension-mode",
                                                   "feedback-phase",
                                                   "feedback-next-segment-index",
                                                   "feedback-phase-additional",
                                                   "feedback-next-segment-index-additional",
                                                   "bipolar",
                                                   "draw-mode",
                                                   "current-preset-path",
                                                   "function-data"};
    return names;
}

namespace
{
// The attributes are read before the bases that depend on them.
const XmlNode* ReadFirst(FunctionEditorAttributes& attributes, const XmlNode* node,
                         DeclarativeUI::SShared& shared)
{
    attributes.ReadFunctionEditorAttributes(node, shared);
    return node;
}
} // namespace

// The comma expression in the last base's arguments runs ReadFirst after the attribute base has
// been default constructed and then yields the number of roles, so the body can rely on the
// attributes. A bad feedback type, a bad grid size or a missing stereo role throws; the destructor
// then does not run, but the bases and members already built are destroyed.
FunctionEditor::FunctionEditor(const std::string& name, const XmlNode* node,
                               DeclarativeUI::SShared& shared,
                               const std::vector<std::string>& roleNames,
                               const std::vector<std::string>& titles,
                               const std::vector<int32_t>& ids)
    : SmartComponent(name)
    , FunctionEditorAttributes()
    , IViewControlledWithParamList(shared.GetParameterControllerGenerator(), this, roleNames,
                                   (ReadFirst(*this, node, shared), roleNames.size()), titles, ids)
{
    // The screen geometry at the current size, the margin half a point.
    const auto margin = static_cast<float>(mPointSize) / 2.0f;
    // The editor and its point list hold separate copies of the size and margin, so both are set
    // with the same numbers. The render scale is not applied yet; UpdateGeometry repeats this with
    // it.
    ScreenProperty::SetScreenSize(static_cast<float>(getWidth()), static_cast<float>(getHeight()),
                                  margin);
    mPoints.SetScreenSize(static_cast<float>(getWidth()), static_cast<float>(getHeight()), margin);
    mPoints.mPointSize = mPointSize;
    mPoints.mSegmentHandleSize = mSegmentHandleSize;
    mPoints.mEdgeContinuity = mEdgeContinuity;
    mPoints.mMaxTension = mMaxTension;

    // Default grid sizes: 1 to 12, then 16, 24 and 32 for X (15 entries), and 1 to 24 for Y. They
    // must be filled in before ReadGridChoices, which replaces a list only when its parameter has
    // item names.
    for (uint8_t i = 1; i <= 12; ++i)
    {
        mGridXChoices.push_back(i);
    }
    mGridXChoices.insert(mGridXChoices.end(), {16, 24, 32});
    for (uint8_t i = 1; i <= 24; ++i)
    {
        mGridYChoices.push_back(i);
    }
    // The exact comparison works because 0.5 has an exact float form. This is the starting state;
    // a change of the "bipolar" parameter overrides it.
    mBipolarDisplay = mResetValue == 0.5f;
    mSustainColour = mPointColour;
    mLoopStartColour = mPointColour;
    ReadPointStyleAttributes(*this, node, shared);
    SetNeedsGLRepaint(true);

    mPointContainer = std::make_unique<OpenGLRenderedSmartComponent>(name + "PtsContainer");
    mPointContainer->setVisible(true);
    addAndMakeVisible(*mPointContainer);
    // The container covers the editor, so it lets clicks on its own area through while its
    // children, the point and segment handles, still receive theirs.
    mPointContainer->setInterceptsMouseClicks(false, true);
    setWantsKeyboardFocus(true);

    ReadGridChoices(kHorizontalGrid, mGridXChoices);
    ReadGridChoices(kVerticalGrid, mGridYChoices);
    setMouseCursor(juce::MouseCursor::CrosshairCursor);
    if (mStereoFeedback)
    {
        // UpdateViewFromModel reads both additional roles without checking that they are bound
        // when stereo feedback is on. Refusing the editor here is what makes that valid.
        for (const int32_t role : {kFeedbackPhaseAdditional, kFeedbackNextSegmentIndexAdditional})
        {
            if (!IsBound(role))
            {
                KESTAVO_THROW("Mandatory param " + RoleNames()[static_cast<size_t>(role)] +
                              " not found ");
            }
        }
    }
    mStartPin = std::make_unique<LooperPin>(name + "StartPin", 0, this);
    mEndPin = std::make_unique<LooperPin>(name + "EndPin", 1, this);

    if (mIsSamplePath)
    {
        if (auto* generator = shared.GetParameterControllerGenerator())
        {
            mPresetRootFolder = generator->GetSamplesFolder();
        }
    }
    else
    {
        mPresetRootFolder = shared.GetResourcesFolder();
    }
}

// The selections and the dragged pointer are dropped before the points they relate to. The
// container goes before mPoints.clear(): a juce component detaches its children when destroyed and
// does not delete them, so the handles are still there for the list to release.
FunctionEditor::~FunctionEditor()
{
    mStartPin.reset();
    mEndPin.reset();
    mSelectedPoints.clear();
    mSelectedSegments.clear();
    mDraggedPoint = nullptr;
    mPointContainer.reset();
    mPoints.clear();
}

// Gives -1 for a role outside the parameter list. The sign is tested before the index is used,
// since a negative role turns into a huge size_t.
int32_t FunctionEditor::RoleId(int32_t role) const
{
    const auto index = static_cast<size_t>(role);
    return role >= 0 && index < mParamList.size() ? mParamList[index] : -1;
}

// Builds the new list aside and moves it in at the end, so a bad item throws with the old choices
// untouched. An unbound role or a parameter without items keeps the defaults, which means the list
// is not emptied; GridChoice depends on that.
void FunctionEditor::ReadGridChoices(int32_t role, std::vector<uint8_t>& choices)
{
    if (!IsBound(role))
    {
        return;
    }
    std::vector<uint8_t> read;
    for (const std::string& item : GetController(RoleId(role)).GetItemNames())
    {
        int value = 0;
        // A text that cannot be parsed becomes 0, so it meets the same range check and the same
        // exception as a number out of range. Zero must be refused because painting divides by the
        // grid size, and 255 is the largest value a uint8_t holds.
        try
        {
            value = ParseDecimalInteger(item);
        }
        catch (const std::exception&)
        {
            value = 0;
        }
        if (value < 1 || value > 255)
        {
            KESTAVO_THROW("[FunctionEditor] Invalid grid size " + item);
        }
        read.push_back(static_cast<uint8_t>(value));
    }
    if (!read.empty())
    {
        choices = std::move(read);
    }
}

void FunctionEditor::MakeDrawingCursor()
{
    mCursorImage = juce::Image(juce::Image::ARGB, kCursorSize, kCursorSize, true);
    {
        // The inner scope ends the Graphics before the image is handed to the cursor, so that all
        // drawing is finished by then.
        juce::Graphics g(mCursorImage);
        g.setColour(juce::Colours::black);
        juce::Font font = ALookAndFeel::GetInstance().GetSymbolFont();
        // The ascent equals the image height.
        const float ascent = font.getAscent();
        // Ascent grows in proportion to font height, so scaling the height by size / ascent makes
        // the ascent equal the size. With height 20, ascent 16 and a size of 32, the height
        // becomes 40. The test avoids a division by zero for a font without ascent.
        if (ascent > 0.0f)
        {
            font = font.withHeight(font.getHeight() * static_cast<float>(kCursorSize) / ascent);
        }
        g.setFont(font);
        g.drawSingleLineText(juce::String::charToString(kPencilGlyph), 0, kCursorSize);
    }
    // The hot spot is the bottom left pixel, where the glyph's baseline starts, so the cursor
    // points with that corner.
    mDrawingCursor = juce::MouseCursor(mCursorImage, 0, kCursorSize - 1);
}

// The margin is half a point at the current render scale: a point size of 10 at scale 2 gives 10
// pixels. Call this before using UsableHeight or placing points, since they depend on the size and
// margin set here.
void FunctionEditor::UpdateGeometry()
{
    const float margin = GetRenderScale() * static_cast<float>(mPointSize) / 2.0f;
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    ScreenProperty::SetScreenSize(width, height, margin);
    mPoints.SetScreenSize(width, height, margin);
}

void FunctionEditor::UpdateAfterChildrenLoading()
{
    UpdateGeometry();
    MakeDrawingCursor();
    // The pin side is a fraction of the usable height, so the geometry has to be up to date at
    // this step.
    const int side = static_cast<int>(UsableHeight() * mPinSize);
    for (LooperPin* pin : {mStartPin.get(), mEndPin.get()})
    {
        pin->setSize(side, side);
        pin->setVisible(true);
        addChildComponent(*pin);
        pin->toBack();
    }
    // The pins show in the loopable mode only.
    mStartPin->setVisible(mMode == 2);
    mEndPin->setVisible(mMode == 2);
    // Takes the first child of that type; the cast gives null for the others and the loop goes on.
    // Once one is found, a later call does not search again.
    for (int i = 0; i < getNumChildComponents() && mCopyBlock == nullptr; ++i)
    {
        mCopyBlock = dynamic_cast<CopyBlockComponent*>(getChildComponent(i));
    }
    // A MiniFileBrowser child is not built yet: the editor has no file browser.
}

void FunctionEditor::LayoutChildren()
{
    UpdateGeometry();
    const float scale = GetRenderScale();
    mPoints.mRenderScale = scale;
    const int pointSide = static_cast<int>(static_cast<float>(mPointSize) * scale);
    const int segmentSide = static_cast<int>(static_cast<float>(mSegmentHandleSize) * scale);
    // The point values do not change with a resize. Setting them again makes the positions follow
    // the geometry just stored.
    for (FunctionPoint& element : mPoints)
    {
        element.mPoint->setSize(pointSide, pointSide);
        element.SetValuePosition(element.mValueX, element.mValueY);
        element.mSegment->setSize(segmentSide, segmentSide);
    }
    // A second pass, so that a segment handle is updated when all the points already have their
    // new places.
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        mPoints.UpdateSegmentHandle(static_cast<int>(i));
    }
    mPointContainer->SetGLContext(FindGLContext());
    mPointContainer->setBounds(0, 0, getWidth(), getHeight());
    SmartComponent::LayoutChildren();
    // The curve's vertices are built from the width, height and margin, so a new layout makes the
    // old ones stale.
    if (!mPoints.empty())
    {
        mCurveDirty = true;
    }
    const int side = static_cast<int>(UsableHeight() * mPinSize);
    mStartPin->setSize(side, side);
    mEndPin->setSize(side, side);
    PlacePins();
    repaint();
}

// An index past the current points leaves the pin where it is, which can happen because the
// indices are checked against the point limit and not the point count. With rightEdge the pin ends
// at the point: x 100 and a pin 20 wide give a left position of 80.
void FunctionEditor::PlacePin(LooperPin& pin, uint32_t index, bool rightEdge)
{
    if (index >= mPoints.size())
    {
        return;
    }
    const auto x = static_cast<int>(mPoints[index].mPixelX);
    pin.setTopLeftPosition(rightEdge ? x - pin.getWidth() : x, static_cast<int>(mMargin));
}

// The start pin opens to the right of the loop start and the end pin closes to the left of the
// sustain point, so the two face each other across the loop.
void FunctionEditor::PlacePins()
{
    PlacePin(*mStartPin, mLoopStartIndex, false);
    PlacePin(*mEndPin, mSustainIndex, true);
    repaint();
}

void FunctionEditor::NotifyShowingChanged(bool showing)
{
    SmartComponent::NotifyShowingChanged(showing);
    if (showing)
    {
        mPointContainer->repaint();
    }
}

// Scales an index to 0 .. 1 over the point limit, not over the points present, so adding a point
// does not change the value of an index. With a limit of 72, index 5 gives 5 / 71, about 0.07.
float FunctionEditor::IndexValue(uint32_t index) const
{
    const int32_t divisor = mPointsLimit - 1;
    return divisor != 0 ? static_cast<float>(index) / static_cast<float>(divisor) : 0.0f;
}

void FunctionEditor::SetEnvelopeMode(int32_t mode)
{
    // The roles are checked first: a refused mode changes nothing.
    if (mode == 1 && !IsBound(kSustainPoint))
    {
        KESTAVO_THROW("[FunctionEditor] Must declare parameter sustain-point to use the envelope "
                      "mode");
    }
    if (mode == 2 && (!IsBound(kSustainPoint) || !IsBound(kLoopStartPoint)))
    {
        KESTAVO_THROW("[FunctionEditor] Must declare parameters sustain-point and loopstart-point "
                      "to use the loopable envelope mode");
    }
    // The two special colours are derived from the mode here and nowhere else after construction.
    // Whoever changes mPointColour or mPointSpecificColour must therefore call this again with the
    // current mode, as the colour slots do.
    mMode = mode;
    mSustainColour = mode != 0 ? mPointSpecificColour : mPointColour;
    mLoopStartColour = mode == 2 ? mPointSpecificColour : mPointColour;
    RefreshPointColours();
    mStartPin->setVisible(mode == 2);
    mEndPin->setVisible(mode == 2);
    repaint(getLocalBounds());
}

// Stores the index, writes it to the parameter and keeps the loop start below it. An index at or
// over the limit, or an unbound role, is ignored. An index below the limit but past the current
// points is stored and written without moving the pin.
void FunctionEditor::SetSustainIndex(uint32_t index)
{
    if (static_cast<int64_t>(index) >= mPointsLimit || !IsBound(kSustainPoint))
    {
        return;
    }
    mSustainIndex = index;
    BeginPinGesture(kSustainPoint);
    SetValue(RoleId(kSustainPoint), IndexValue(index), false);
    if (index < mPoints.size())
    {
        PlacePin(*mEndPin, index, true);
        repaint();
    }
    // A loop start at or past the new sustain point is pulled to the one before it: sustain 3 with
    // start 4 gives start 2, and sustain 0 gives start 0. The new start is not above
    // mSustainIndex, so SetLoopStartIndex does not call back into here. During a model update the
    // start is left alone.
    if (mLoopStartIndex >= index && !mUpdatingFromModel)
    {
        SetLoopStartIndex(index == 0 ? 0 : index - 1);
    }
    RefreshPointColours();
}

void FunctionEditor::SetLoopStartIndex(uint32_t index)
{
    if (static_cast<int64_t>(index) >= mPointsLimit || !IsBound(kLoopStartPoint))
    {
        return;
    }
    // In the loopable mode a start beyond the sustain point makes the two change roles. With
    // sustain 3, a start of 5 gives start 3 and sustain 5. The old sustain index has to be saved
    // first because SetSustainIndex overwrites it. In the other modes the index is stored as
    // given.
    if (mMode == 2 && index > mSustainIndex)
    {
        mLoopStartIndex = mSustainIndex;
        SetSustainIndex(index);
    }
    else
    {
        mLoopStartIndex = index;
    }
    BeginPinGesture(kLoopStartPoint);
    SetValue(RoleId(kLoopStartPoint), IndexValue(mLoopStartIndex), false);
    if (mLoopStartIndex < mPoints.size())
    {
        PlacePin(*mStartPin, mLoopStartIndex, false);
    }
    repaint();
    RefreshPointColours();
}

// Takes the index from the parameter without writing anything back, unlike the two setters. It
// does not order start and sustain either: the model's pair is shown as it is, and PlacePin skips
// an index that has no point yet.
void FunctionEditor::ReadLoopIndexFromParam(int32_t role)
{
    if ((role != kSustainPoint && role != kLoopStartPoint) || !IsBound(role))
    {
        return;
    }
    const auto index = static_cast<uint32_t>(GetController(RoleId(role)).GetItemIndex());
    (role == kSustainPoint ? mSustainIndex : mLoopStartIndex) = index;
    PlacePins();
    RefreshPointColours();
}

void FunctionEditor::RefreshPointColours()
{
    for (FunctionPoint& element : mPoints)
    {
        PointStyle style = element.mPoint->GetStyle();
        juce::Colour outline = mPointColour;
        // Sustain is tested first, so it wins when both indices name the same point, as they do at
        // 0 after a reset. In mode 0 both colours equal the point colour and the choice does not
        // show.
        if (element.mIndex == mSustainIndex)
        {
            outline = mSustainColour;
        }
        else if (element.mIndex == mLoopStartIndex)
        {
            outline = mLoopStartColour;
        }
        style.mColour = outline.getARGB();
        // The fill returns to the unselected colour for all points, so a call also wipes the look
        // of a selection.
        style.mFillColour = mUnselectedFillPointColour.getARGB();
        style.mBorderThickness = mPointBorderSize;
        element.mPoint->ApplyPointStyle(style);
    }
}

void FunctionEditor::AdoptHandles(const FunctionPoints::HandleList& handles)
{
    // addChildComponent does not show a handle and does not take ownership of it. Segments go to
    // the back so that a point lying over a segment handle is drawn above it and gets the mouse
    // first.
    for (const auto& [point, segment] : handles)
    {
        segment->mColour = mCurveColour.getARGB();
        mPointContainer->addChildComponent(point);
        mPointContainer->addChildComponent(segment);
        segment->toBack();
    }
}

void FunctionEditor::ResetFunction(bool addDefaultPoints)
{
    // The selections and the dragged pointer must go before the points are cleared, or they would
    // refer to handles that no longer exist.
    mSelectedPoints.clear();
    mSelectedSegments.clear();
    mDraggedPoint = nullptr;
    mPoints.clear();
    mCurveDirty = true;
    if (addDefaultPoints)
    {
        // The starting level is the reset value, except that 0 becomes the middle, 0.5, while the
        // bipolar parameter is on. A MIDI curve overrides both and rises from 0 to 1.
        float level = mResetValue;
        if (mResetValue == 0.0f && IsBound(kBipolar) &&
            GetController(RoleId(kBipolar)).GetValue() > 0.5f)
        {
            level = 0.5f;
        }
        if (mMidiCurve)
        {
            level = 0.0f;
        }
        const auto width = static_cast<float>(getWidth());
        // Turns a level into a pixel row, with 1 at the top. With a usable height of 180 and a
        // margin of 10, level 0.5 gives 100 and level 0 gives 190.
        const auto y = [this](float l) { return UsableHeight() * (1.0f - l) + mMargin; };
        // A periodic function starts with one point in the middle; otherwise it gets one at either
        // end. Snapping is bypassed so that the grid cannot move these points.
        AddPointAt(static_cast<int>(mEdgeContinuity ? width * 0.5f : 0.0f),
                   static_cast<int>(y(level)), true);
        if (!mEdgeContinuity)
        {
            AddPointAt(static_cast<int>(width), static_cast<int>(y(mMidiCurve ? 1.0f : level)),
                       true);
        }
    }
    // Done after the points are added, because AddPointAt raises both indices when a point is
    // inserted at or before them. During a model update the indices belong to the parameters and
    // stay.
    if (!mUpdatingFromModel)
    {
        SetSustainIndex(0);
        SetLoopStartIndex(0);
    }
    RefreshPointColours();
    CommitFunction();
    mPoints.UpdateWrapSegmentVisibility();
}

void FunctionEditor::AddPointAt(int x, int y, bool bypassSnap)
{
    // At the limit no point is made, and clearing the dragged pointer keeps a previously created
    // point from being taken for the new one.
    if (static_cast<int64_t>(mPoints.size()) >= mPointsLimit)
    {
        mDraggedPoint = nullptr;
        return;
    }
    // A model update also bypasses snapping, so points coming from the model keep their own
    // positions.
    const FunctionPoints::Handles made = mPoints.AddPointAtPixel(
        static_cast<float>(x), static_cast<float>(y), this, this, bypassSnap || mUpdatingFromModel);
    mDraggedPoint = made.first;
    AdoptHandles({made});
    mCurveDirty = true;
    if (!mUpdatingFromModel)
    {
        // Indices at or after the insertion move up by one to stay on the same points: inserting
        // at 2 turns 3 into 4 and leaves 1. Sustain goes first. With both at 3, moving the start
        // first would put it past the sustain point, and the loopable mode would then exchange
        // them.
        const auto index = static_cast<uint32_t>(made.first->mIndex);
        if (mSustainIndex >= index)
        {
            SetSustainIndex(mSustainIndex + 1);
        }
        if (mLoopStartIndex >= index)
        {
            SetLoopStartIndex(mLoopStartIndex + 1);
        }
        // The flag lets a caller add several points and commit once at the end.
        if (!mSuppressCommit)
        {
            CommitFunction();
        }
    }
}

void FunctionEditor::DoubleCurve()
{
    // Doubling is refused when the result would not fit. With a limit of 72, 36 points become 72
    // and 37 are left as they are.
    if (mPointsLimit / 2 < static_cast<int32_t>(mPoints.size()))
    {
        return;
    }
    const FunctionPoints::HandleList made = mPoints.DuplicateFunction(this, this);
    for (const auto& handle : made)
    {
        PointStyle style = handle.first->GetStyle();
        style.mColour = mPointColour.getARGB();
        handle.first->ApplyPointStyle(style);
    }
    AdoptHandles(made);
    CommitFunction();
    mCurveDirty = true;
}

void FunctionEditor::Shift(int direction)
{
    // Direction -1 passes true and any other number passes false. The result is used as the signed
    // number of places by which the point indices have rotated.
    const int32_t wraps = mPoints.ShiftByGridStep(direction == -1);
    const auto count = static_cast<int64_t>(mPoints.size());
    if (count > 0)
    {
        // The flag stops SetSustainIndex from pulling the loop start along before it has been
        // rotated itself. With 4 points, start 2, sustain 3 and one wrap, sustain becomes 0;
        // without the flag the start would drop to 0 and then rotate to 1 rather than to 3. The
        // previous flag value is put back, since the caller may already have raised it.
        const bool updating = mUpdatingFromModel;
        mUpdatingFromModel = true;
        const auto rotated = [count, wraps](uint32_t index)
        {
            // Index plus wraps, modulo the count. With 4 points, index 3 and one wrap give 0, and
            // index 0 with -1 gives 3. The second addition and modulo are needed because % keeps
            // the sign in C++: index 0 with -6 wraps first gives -2 and then 2.
            return static_cast<uint32_t>(
                ((static_cast<int64_t>(index) + count + wraps) % count + count) % count);
        };
        SetSustainIndex(rotated(mSustainIndex));
        SetLoopStartIndex(rotated(mLoopStartIndex));
        mUpdatingFromModel = updating;
    }
    RefreshPointColours();
    CommitFunction();
    mCurveDirty = true;
    PlacePins();
}

void FunctionEditor::MirrorVertical()
{
    for (FunctionPoint& element : mPoints)
    {
        // A height of 0.2 becomes 0.8. X does not change, so the points keep their order and their
        // indices.
        element.SetValuePosition(element.mValueX, 1.0f - element.mValueY);
    }
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        mPoints.UpdateSegmentHandle(static_cast<int>(i));
    }
    CommitFunction();
    mCurveDirty = true;
    repaint();
}

void FunctionEditor::MirrorHorizontal()
{
    mPoints.MirrorHorizontal();
    CommitFunction();
    mCurveDirty = true;
    repaint();
}

bool FunctionEditor::CreateSlotOnDemand(const std::string& name)
{
    // Wraps a colour setter in a slot that takes text. The text is parsed when the slot is called,
    // so a bad colour throws at that moment. The setter is copied into the slot because it
    // outlives this call.
    const auto colourSlot = [this, &name](std::function<void(juce::Colour)> apply)
    {
        RegisterSlot<void(const std::string&)>(name, [apply](const std::string& text)
                                               { apply(ParseColourTextOrThrow(text)); });
    };
    if (name == "DoubleCurve")
    {
        RegisterSlot<void()>(name, [this] { DoubleCurve(); });
    }
    else if (name == "Shift" && mEdgeContinuity)
    {
        RegisterSlot<void(int)>(name, [this](int direction) { Shift(direction); });
    }
    else if (name == "Clear")
    {
        RegisterSlot<void()>(name, [this] { ResetFunction(true); });
    }
    else if (name == "SetFunctionMode")
    {
        RegisterSlot<void(int)>(name, [this](int mode) { SetEnvelopeMode(mode); });
    }
    else if (name == "MirrorVertical")
    {
        RegisterSlot<void()>(name, [this] { MirrorVertical(); });
    }
    else if (name == "MirrorHorizontal")
    {
        RegisterSlot<void()>(name, [this] { MirrorHorizontal(); });
    }
    else if (name == "SetCurrentPresetRelativeToPresetRootFolder")
    {
        RegisterSlot<void(const std::string&)>(
            name,
            [this](const std::string& text)
            {
                // Linux paths are the bytes of their UTF-8 text.
                const std::filesystem::path path =
                    std::filesystem::path(mPresetRootFolder) / std::filesystem::path(text);
                if (IsBound(kCurrentPresetPath))
                {
                    SetValueFromString(RoleId(kCurrentPresetPath), path.string(), false);
                }
            });
    }
    else if (name == "SetCurveColor")
    {
        colourSlot(
            [this](juce::Colour colour)
            {
                // The curve itself gets its colour as a uniform on drawing and needs no new
                // vertices, but the segment handles hold their own copy, which must be updated one
                // by one.
                mCurveColour = colour;
                for (FunctionPoint& element : mPoints)
                {
                    element.mSegment->mColour = colour.getARGB();
                    element.mSegment->repaint();
                }
                repaint(getLocalBounds());
            });
    }
    else if (name == "SetPointColor" || name == "SetSpecificPointColor")
    {
        // Evaluated now and captured by value, because the slot runs later, when the name
        // reference may be gone.
        const bool specific = name == "SetSpecificPointColor";
        colourSlot(
            [this, specific](juce::Colour colour)
            {
                (specific ? mPointSpecificColour : mPointColour) = colour;
                SetEnvelopeMode(mMode);
                RefreshPointColours();
                repaint();
            });
    }
    else if (name == "SetLoopColor")
    {
        colourSlot(
            [this](juce::Colour colour)
            {
                mLoopColour = colour;
                repaint();
            });
    }
    else if (name == "SetPinColor")
    {
        colourSlot(
            [this](juce::Colour colour)
            {
                mPinColour = colour;
                repaint();
            });
    }
    else
    {
        // Unknown names go to the base class. "Shift" ends up here as well when the function is
        // not periodic, since shifting needs points that wrap around the edge.
        return SmartComponent::CreateSlotOnDemand(name);
    }
    return true;
}

bool FunctionEditor::CreateSignalOnDemand(const std::string& name)
{
    if (name == "FunctionReset")
    {
        RegisterSignal<void()>(name, &mFunctionReset);
        return true;
    }
    return SmartComponent::CreateSignalOnDemand(name);
}

// Maps a value in 0 .. 1 to an entry. With the 15 default X choices, 0.5 gives 7.5, so index 7 and
// grid size 8; 1.0 gives 15, which the clamp brings back to 14, so 32. A NaN or infinite value
// selects the first entry. The list must not be empty.
uint8_t FunctionEditor::GridChoice(int32_t role, const std::vector<uint8_t>& choices)
{
    const float value = GetController(RoleId(role)).GetValue();
    const auto count = static_cast<int64_t>(choices.size());
    const float scaled = std::isfinite(value) ? value * static_cast<float>(count) : 0.0f;
    const auto i = std::clamp<int64_t>(static_cast<int64_t>(scaled), 0, count - 1);
    return choices[static_cast<size_t>(i)];
}

void FunctionEditor::UpdateViewFromModel(int32_t id)
{
    // -1 is the id that RoleId gives for a role without an entry, so it is turned away before the
    // search and cannot match anything.
    if (id == -1)
    {
        return;
    }
    const auto found = std::find(mParamList.begin(), mParamList.end(), id);
    if (found == mParamList.end())
    {
        return;
    }
    // The position in the list is the role. If one id serves two roles, std::find stops at the
    // first and only that role is updated.
    const auto role = static_cast<int32_t>(found - mParamList.begin());
    // The old flag value is saved and restored, not simply cleared, so that a call nested in
    // another model update does not end the outer one early.
    const bool updating = mUpdatingFromModel;
    mUpdatingFromModel = true;
    const auto value = [this](int32_t r) { return GetController(RoleId(r)).GetValue(); };
    const auto itemIndex = [this](int32_t r)
    { return static_cast<int32_t>(GetController(RoleId(r)).GetItemIndex()); };
    switch (role)
    {
        case kHorizontalGrid:
            mShownGridX = GridChoice(role, mGridXChoices);
            mPoints.mGridX = mShownGridX;
            repaint();
            break;
        case kVerticalGrid:
            mShownGridY = GridChoice(role, mGridYChoices);
            mPoints.mGridY = mShownGridY;
            repaint();
            break;
        case kSnapToGrid:
            mPoints.mSnapToGrid = value(role) >= 0.5f;
            break;
        case kSustainPoint:
        case kLoopStartPoint:
            ReadLoopIndexFromParam(role);
            break;
        case kTensionMode:
            // The tension mode affects the handles as well as the shape, so the handles are
            // updated and the vertices are marked for a rebuild.
            mPoints.mTensionMode = value(role) > 0.5f;
            for (size_t i = 0; i < mPoints.size(); ++i)
            {
                mPoints.UpdateSegmentHandle(static_cast<int>(i));
            }
            mCurveDirty = true;
            break;
        case kFeedbackPhase:
        case kFeedbackNextSegmentIndex:
            // Phase and segment describe one position together, so a change of either reads both.
            // An unbound role counts as 0, and segment 0 means no feedback. A redraw is enough,
            // because the feedback reaches the shader as uniforms and the curve's vertices stay
            // valid.
            mFeedbackPhase = IsBound(kFeedbackPhase) ? value(kFeedbackPhase) : 0.0f;
            mFeedbackSegment =
                IsBound(kFeedbackNextSegmentIndex) ? itemIndex(kFeedbackNextSegmentIndex) : 0;
            MarkForGLRedraw();
            break;
        case kFeedbackPhaseAdditional:
        case kFeedbackNextSegmentIndexAdditional:
            if (mStereoFeedback)
            {
                mFeedbackPhase2 = value(kFeedbackPhaseAdditional);
                mFeedbackSegment2 = itemIndex(kFeedbackNextSegmentIndexAdditional);
                MarkForGLRedraw();
            }
            break;
        case kBipolar:
            mBipolarDisplay = value(role) >= 0.5f;
            repaint();
            break;
        case kDrawMode:
            mDrawMode = itemIndex(role);
            setMouseCursor(mDrawMode != 0 ? mDrawingCursor
                                          : juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
            break;
        default:
            break;
    }
    mUpdatingFromModel = updating;
}

// ----------------------------------------------------------------------------------------------
// The handles' callbacks: the gestures give them their effect.

int FunctionEditor::GetPointY(int pointIndex)
{
    // The early return also keeps the modulo below from dividing by zero. The modulo makes the
    // index after the last point mean the first: with 4 points, index 4 is point 0, the end of the
    // closing segment.
    if (mPoints.empty())
    {
        return 0;
    }
    const auto index = static_cast<size_t>(pointIndex) % mPoints.size();
    return static_cast<int>(mPoints[index].mPixelY);
}

void FunctionEditor::SendSegmentCurve(int, int, int, const juce::MouseEvent*)
{
}

void FunctionEditor::OnSegmentReset(int, bool)
{
}

float FunctionEditor::GetMaxCurve()
{
    return mMaxTension;
}

// ----------------------------------------------------------------------------------------------
// Drawing

juce::Colour FunctionEditor::GridLineColour(int i) const
{
    float factor = kFaintLine;
    const int grid = mShownGridX;
    if (grid < 12)
    {
        factor = kFullLine;
    }
    else if (grid == 12)
    {
        factor = i % 3 == 0 ? kFullLine : kFaintLine;
    }
    else if (grid == 16)
    {
        factor = i % 4 == 0 ? kFullLine : kFaintLine;
    }
    else if (grid == 32)
    {
        factor = i % 8 == 0 ? kFullLine : (i % 4 == 0 ? kHalfLine : kFaintLine);
    }
    else
    {
        factor = i % 8 == 0 ? kFullLine : kFaintLine;
    }
    return WithAlphaFactor(mGridColour, factor);
}

void FunctionEditor::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    const float uw = UsableWidth();
    const float uh = UsableHeight();
    const float m = mMargin;
    // Holds the colour of the latest vertical line; after the loop the top, bottom and centre
    // lines are drawn with the colour of the rightmost one.
    juce::Colour last = GridLineColour(0);
    for (int i = 0; i <= mShownGridX; ++i)
    {
        last = GridLineColour(i);
        g.setColour(last);
        g.drawRect(
            juce::Rectangle<float>(static_cast<float>(i) * uw / mShownGridX + m, m, 2.0f, uh),
            1.0f);
    }
    g.setColour(last);
    g.drawRect(juce::Rectangle<float>(m, m, uw, 2.0f), 1.0f);
    g.drawRect(juce::Rectangle<float>(m, m + uh, uw, 2.0f), 1.0f);
    if (mBipolarDisplay)
    {
        g.drawRect(juce::Rectangle<float>(m, m + uh / 2.0f, uw, 2.0f), 1.0f);
    }
    g.setColour(WithAlphaFactor(mGridColour, kFaintLine));
    // Starts at 1 and stops before the grid size because the top and bottom lines are already
    // drawn.
    for (int j = 1; j < mShownGridY; ++j)
    {
        g.drawRect(
            juce::Rectangle<float>(m, static_cast<float>(j) * uh / mShownGridY + m, uw, 2.0f),
            1.0f);
    }
}

void FunctionEditor::PaintFrontDrawables(juce::Graphics& g)
{
    if (mMode == 1)
    {
        // Mode 1 hides the pins, yet the sustain line takes its place from the end pin. PlacePins
        // must therefore go on moving that pin while it is invisible.
        const float x =
            static_cast<float>(mEndPin->getX()) + mMargin - std::max(mPinLineSize / 2.0f, 1.0f);
        g.setColour(mPinColour);
        g.drawLine(x, mMargin, x, mHeight - mMargin, mPinLineSize);
    }
    else if (mMode == 2)
    {
        LooperPinAttributes::Paint(
            *mStartPin, *mEndPin, g, static_cast<int>(UsableHeight()),
            static_cast<int>((2.0f * mMargin - static_cast<float>(mStartPin->getHeight())) / 2.0f));
    }
}

bool FunctionEditor::FeedbackSquareCentre(bool main, juce::Point<float>& centre) const
{
    const int32_t k = main ? mFeedbackSegment : mFeedbackSegment2;
    const float phase = main ? mFeedbackPhase : mFeedbackPhase2;
    const auto count = static_cast<int32_t>(mPoints.size());
    // The segment number is that of the point being approached, so k runs from point k - 1 to
    // point k. 0 means no feedback, and a number above the point count can arrive before the
    // points do; both give false and leave centre untouched.
    if (k <= 0 || k > count)
    {
        return false;
    }
    const FunctionPoint& from = mPoints[static_cast<size_t>(k - 1)];
    const float x0 = from.mPixelX;
    const float y0 = from.mPixelY;
    float x1 = 0.0f;
    float y1 = 0.0f;
    // The closing segment runs from the last point to the first one, moved right by one usable
    // width. With 4 points, k = 4 goes from point 3 to the shifted point 0.
    if (k == count)
    {
        x1 = UsableWidth() + mPoints.front().mPixelX;
        y1 = mPoints.front().mPixelY;
    }
    else
    {
        x1 = mPoints[static_cast<size_t>(k)].mPixelX;
        y1 = mPoints[static_cast<size_t>(k)].mPixelY;
    }
    float x = x0 + (x1 - x0) * phase;
    float y = 0.0f;
    // The ends, and a vertical segment where x0 equals x1, take a point's height directly, so
    // GetCurveValue is called just for an x off both ends of a segment with some width.
    if (x0 == x1 || x == x1)
    {
        y = y1;
    }
    else if (x == x0)
    {
        y = y0;
    }
    else
    {
        // The bend is held to the same tension limit that BuildCurvePolyline receives, so that the
        // marker follows the drawn curve.
        const float bend = std::clamp(from.GetBend(), -mMaxTension, mMaxTension);
        y = mPoints.GetCurveValue(x0, y0, x1, y1, x, bend);
    }
    // Brings a position on the closing segment back into view: with a usable width of 200, a
    // margin of 10 and a width of 220, x = 230 becomes 30. This comes after the height is
    // computed, because the segment's ends are in unwrapped coordinates.
    if (x < mMargin)
    {
        x += UsableWidth();
    }
    else if (x > std::ceil(mWidth - mMargin))
    {
        x -= UsableWidth();
    }
    centre = {x, y};
    return std::isfinite(x) && std::isfinite(y);
}

void FunctionEditor::SetTracerUniforms(juce::OpenGLShaderProgram& program) const
{
    using namespace juce::gl;
    const GLuint id = program.getProgramID();
    const auto loc = [id](const char* name) { return glGetUniformLocation(id, name); };
    // The shader's feedback is switched by the main segment alone; 0 turns off both the curve and
    // the fill feedback.
    const int feedback = mFeedbackSegment != 0 ? 1 : 0;
    glUniform1f(loc("time"), mRenderTime);
    glUniform1i(loc("looped"), mEdgeContinuity ? 1 : 0);
    glUniform1f(loc("thickness"), mFrameThickness);
    glUniform1f(loc("glow_size"), mFrameGlowSize);
    glUniform1i(loc("fill_under_curve"), 1);
    glUniform1i(loc("alpha_fill"), 1);
    glUniform1i(loc("bipolar"), mBipolarDisplay ? 1 : 0);
    SetColourUniform(program, "color", mCurveColour);
    glUniform1i(loc("curve_feedback"), feedback);
    glUniform1i(loc("fill_feedback"), feedback);
    glUniform1f(loc("feedback_width"), mFrameFeedbackWidth);
    glUniform1f(loc("feedback_x0"), mFrameFeedbackX0);
    glUniform1f(loc("feedback_x1"), mFrameFeedbackX1);
    SetColourUniform(program, "feedback_color", mFeedbackColour);
    // The point type is sent as 0 because RenderOpenGL draws its marker itself, as an ellipse over
    // the curve.
    glUniform1i(loc("feedback_type"), mFeedbackTypeValue == kPoint ? 0 : mFeedbackTypeValue);
    glUniform1i(loc("stereo"), mStereoFeedback ? 1 : 0);
    glUniform1f(loc("margin_bottom"), mFrameMarginBottom);
}

void FunctionEditor::RenderOpenGL()
{
    using namespace juce::gl;
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    // Vertices are rebuilt here and not at the edit, so several edits between two frames cost one
    // rebuild.
    if (mCurveDirty)
    {
        mPoints.BuildCurvePolyline(width, height, mMargin, mMaxTension, mCurveVertices);
        // Two floats make a vertex, so 200 floats count as 100. The count is taken before the zero
        // padding is appended; otherwise the padding would be drawn as part of the curve.
        mVertexCount = static_cast<int32_t>(mCurveVertices.size() / 2);
        mCurveVertices.insert(mCurveVertices.end(), kVertexPadding, 0.0f);
        mCurveDirty = false;
    }
    if (mVertexCount < 1)
    {
        return;
    }
    GLRenderContext* context = FindGLContext();
    if (context == nullptr)
    {
        return;
    }
    context->UseShaderProgram(kProgram);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel with the origin at the bottom left, while components measure y from
    // the top. That is why the rubber band and the feedback points below use height - y.
    glOrtho(0.0, width, 0.0, height, -width, width);

    // The first frame starts the clock at 0: a float of seconds since the clock's origin would
    // stop taking a frame's step after days of uptime.
    const int64_t now = AnimationClock::Now();
    const int64_t elapsed = mFirstFrame ? 0 : now - mLastFrameTime;
    mFirstFrame = false;
    mLastFrameTime = now;
    // Whole microseconds are taken first and then turned into seconds: an elapsed count of
    // 16666667 gives 16666 and adds about 0.0167. Keeping the division in integers leaves the
    // float a small number to convert.
    mRenderTime += static_cast<float>(elapsed / 1000) * 0.000001f;

    const float s = GetRenderScale();
    // The lower bound of 1 keeps the line visible at small scales: scale 1 gives 2.4, and scale
    // 0.4 would give 0.96 and is raised to 1.
    mFrameThickness = std::max(3.0f * s * 0.8f, 1.0f);
    mFrameGlowSize = 10.0f * s * 0.6f;
    // A negative feedback width stands for a tenth of the editor's width, so 300 pixels give 30.
    // Other widths follow the render scale. Both are at least 1.
    mFrameFeedbackWidth =
        mFeedbackWidth < 0.0f ? std::max(width * 0.1f, 1.0f) : std::max(s * mFeedbackWidth, 1.0f);
    juce::Point<float> main;
    juce::Point<float> second;
    // These frame values have to be set before DrawCurveSegments, whose callback passes them to
    // the shader through SetTracerUniforms. A missing centre is sent as 0.
    const bool hasMain = FeedbackSquareCentre(true, main);
    const bool hasSecond = mStereoFeedback && FeedbackSquareCentre(false, second);
    mFrameFeedbackX0 = hasMain ? std::floor(main.x) : 0.0f;
    mFrameFeedbackX1 = hasSecond ? std::floor(second.x) : 0.0f;
    mFrameMarginBottom = s * static_cast<float>(mPointSize) * 0.43f;

    if (juce::OpenGLShaderProgram* program = context->GetCurrentShaderProgram())
    {
        // The copy includes the padding, and the real number of vertices is passed separately.
        std::vector<GLPoint> points(mCurveVertices.size() / 2);
        for (size_t i = 0; i < points.size(); ++i)
        {
            points[i] = {mCurveVertices[2 * i], mCurveVertices[2 * i + 1]};
        }
        DrawCurveSegments(
            points, static_cast<size_t>(mVertexCount),
            static_cast<int32_t>(std::ceil(mFrameGlowSize)), {0.0f, 0.0f, width, height},
            [this](juce::OpenGLShaderProgram& current) { SetTracerUniforms(current); }, *program);
    }
    // Back to the default program, so that the rectangle and the ellipses below are not drawn with
    // the curve's shader.
    context->UseShaderProgram(kDefaultProgram);

    if (mRubberBand.getWidth() > 0 && mRubberBand.getHeight() > 0)
    {
        const juce::Rectangle<float> band = mRubberBand.toFloat();
        // Flipping y also swaps the edges: in a height of 200, a band from 20 to 50 becomes 150 to
        // 180, so the old bottom supplies the new top.
        FillRectangle(
            juce::Rectangle<float>::leftTopRightBottom(band.getX(), height - band.getBottom(),
                                                       band.getRight(), height - band.getY()),
            juce::Colour::fromFloatRGBA(1.0f, 1.0f, 1.0f, 0.5f));
    }
    if (mFeedbackTypeValue == kPoint)
    {
        const float radius = s * static_cast<float>(mFeedbackPointSize) * 0.5f;
        if (hasMain)
        {
            FillEllipse({main.x, height - main.y}, radius, radius, mCurveColour);
        }
        if (hasSecond)
        {
            FillEllipse({second.x, height - second.y}, radius, radius, mCurveColour);
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
