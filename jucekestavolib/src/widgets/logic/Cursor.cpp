/*
 * Turns pointer movement along one axis into the items of a discrete parameter, drawn as a bar, an
 * overlay and an optional handle child. A drag does not move the bar directly:
 * SetValueFromPosition writes to the parameter and leaves mValue alone, and the bar follows when
 * UpdateViewFromModel reads the new value. UpdateSizes sets what depends on the component's size,
 * then calls UpdatePositions, which places everything along the axis from mValue. Presses on the
 * component and on the handle share BeginGesture and EndGesture, and mEditing holds the controller
 * to close. The handle takes part only once UpdateAfterChildrenLoading has found it.
 */
#include "widgets/logic/Cursor.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kCursorSource = "Kestavo::JuceKestavoLib::Cursor::SetAttributes";
constexpr const char* kSelectorSuffix = "_CursorSelector";

// The centre c of an item of length size on a track from start to end, kept wholly inside it
// when clamping (the upper limit tested first).
float ClampCentre(float c, float size, float start, float end, bool clamp)
{
    if (!clamp)
    {
        return c;
    }
    // On a track from 10 to 210 an item of size 20 keeps its centre between 20 and 200, so a
    // centre of 205 comes back as 200.
    if (c > end - size / 2.0f)
    {
        return end - size / 2.0f;
    }
    if (c < start + size / 2.0f)
    {
        return start + size / 2.0f;
    }
    return c;
}
} // namespace

Cursor::Cursor(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               int32_t paramId)
    : SmartComponent(name)
    , IViewControlled(generator, paramId, this)
    , ISmartComponentListener(name)
{
}

Cursor::~Cursor()
{
    // Deleted mid-drag (a rebuilt GUI, a closed panel): the host's gesture still ends.
    EndGesture();
    if (mSelector != nullptr)
    {
        // The handle holds this object as a listener from UpdateAfterChildrenLoading on, so the
        // registration has to go before the cursor does.
        mSelector->RemoveListener(this);
    }
}

std::unique_ptr<Cursor> Cursor::Create(const XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int32_t id = DeclarativeUI::ControlledParamId(params);
    // The other methods call GetController(-1) without checking for a parameter, so a cursor
    // without one is refused here.
    if (id == -1)
    {
        ThrowRequiredAttribute("param", name);
    }
    auto cursor = std::make_unique<Cursor>(name, shared.GetParameterControllerGenerator(), id);
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *cursor, false);
    cursor->SetAttributes(node, shared);
    return cursor;
}

void Cursor::SetAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    constexpr float kMax = std::numeric_limits<float>::max();
    const auto number = [&](const char* attribute, float current) {
        return ReadBoundedFloatAttribute(attribute, node, style, constants, kMax).value_or(current);
    };
    const auto colour = [&](const char* attribute, juce::Colour current)
    {
        const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
        return found == nullptr ? current : ParseColourAttribute(found, shared);
    };

    // The direction comes first because the margin checks below depend on it.
    mHorizontal = ReadBoolAttribute("horizontal", node, style, mHorizontal != 0, constants) ? 1 : 0;
    mMarginTop = number("margin-top", mMarginTop);
    mMarginBottom = number("margin-bottom", mMarginBottom);
    mMarginLeft = number("margin-left", mMarginLeft);
    mMarginRight = number("margin-right", mMarginRight);
    const std::string name = getName().toStdString();
    // The check is on the resulting values, so a margin that comes from the style is refused like
    // one on the node. Zero across the axis is accepted.
    if (IsHorizontal() && (mMarginTop > 0.0f || mMarginBottom > 0.0f))
    {
        throw CException(name + ": you cannot use margin-top or margin-bottom attr if cursor drag "
                                "direction is horizontal",
                         kCursorSource, __LINE__);
    }
    if (!IsHorizontal() && (mMarginLeft > 0.0f || mMarginRight > 0.0f))
    {
        throw CException(name + ": you cannot use margin-left or margin-right attr if cursor drag "
                                "direction is vertical",
                         kCursorSource, __LINE__);
    }
    mThickness = number("cursor-thickness", mThickness);
    mCursorColour = colour("cursor-color", mCursorColour);
    mCornerSize = number("cursor-corner-size", mCornerSize);
    mSelectorHoverOnly =
        ReadBoolAttribute("selector-hover-only", node, style, mSelectorHoverOnly, constants);
    mSelectorClampToEdges =
        ReadBoolAttribute("selector-clamp-to-edges", node, style, mSelectorClampToEdges, constants);
    mUpperOverlayColour = colour("upper-overlay-color", mUpperOverlayColour);
}

// Margins are stored at scale 1 and multiplied on use, while getWidth and getHeight are already in
// the component's pixels. At scale 2, a margin-left of 10 starts the track at pixel 20.
float Cursor::TrackStart() const
{
    const float s = GetRenderScale();
    return IsHorizontal() ? s * mMarginLeft : s * mMarginTop;
}

// The end lies before the start when the margins add up to more than the component's length;
// UpdatePositions and SetValueFromPosition both allow for that.
float Cursor::TrackEnd() const
{
    const float s = GetRenderScale();
    return IsHorizontal() ? static_cast<float>(getWidth()) - s * mMarginRight
                          : static_cast<float>(getHeight()) - s * mMarginBottom;
}

// Sets the bar's size and the overlay's extent across the axis. The overlay's length and the
// positions along the axis are left to UpdatePositions, which has to come last because it centres
// the bar by its new size.
void Cursor::UpdateSizes()
{
    const float s = GetRenderScale();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    if (IsHorizontal())
    {
        mBar.setSize(s * mThickness, h);
        mOverlay.setHeight(h);
    }
    else
    {
        mBar.setSize(w, s * mThickness);
        mOverlay.setWidth(w);
    }
    UpdatePositions();
}

void Cursor::UpdatePositions()
{
    const float start = TrackStart();
    const float end = TrackEnd();
    if (IsHorizontal())
    {
        // With a width of 220, margins of 10 on both sides and a value of 0.25, p is 10 + 0.25 *
        // 200 = 60: the overlay runs from 60 to 210 and a bar 5 wide starts at 57.5.
        const float p = start + mValue * (end - start);
        // The overlay starts at the unclamped p, so it follows the value even where the bar is
        // held back at an edge. Limiting it to end keeps its width from going negative when the
        // margins overlap.
        mOverlay.setX(std::min(p, end));
        mOverlay.setWidth(end - mOverlay.getX());
        const float c = ClampCentre(p, mBar.getWidth(), start, end, mSelectorClampToEdges);
        mBar.setX(c - mBar.getWidth() / 2.0f);
        if (mSelector != nullptr)
        {
            // The handle is clamped by its own width, so near an edge its centre can differ from
            // the bar's: on a track from 10 to 210 at value 0, a bar 5 wide is centred at 12.5 and
            // a handle 30 wide at 25.
            const float sc = ClampCentre(p, static_cast<float>(mSelector->getWidth()), start, end,
                                         mSelectorClampToEdges);
            // Only the position along the axis changes; the other coordinate is rebuilt from the
            // handle's present bounds. Fractions of a pixel are dropped.
            mSelector->setCentrePosition(static_cast<int>(sc),
                                         mSelector->getY() + mSelector->getHeight() / 2);
        }
        return;
    }
    // Pixels grow downwards while values grow upwards, hence 1 - mValue. With a height of 220,
    // margins of 10 and a value of 0.25, p is 10 + 0.75 * 200 = 160, and the overlay covers 160 to
    // 210, below the bar.
    const float p = start + (1.0f - mValue) * (end - start);
    mOverlay.setY(std::min(p, end));
    mOverlay.setHeight(end - mOverlay.getY());
    const float c = ClampCentre(p, mBar.getHeight(), start, end, mSelectorClampToEdges);
    mBar.setY(c - mBar.getHeight() / 2.0f);
    if (mSelector != nullptr)
    {
        const float sc = ClampCentre(p, static_cast<float>(mSelector->getHeight()), start, end,
                                     mSelectorClampToEdges);
        mSelector->setCentrePosition(mSelector->getX() + mSelector->getWidth() / 2,
                                     static_cast<int>(sc));
    }
}

void Cursor::PaintSmartComponent(juce::Graphics& g)
{
    // The overlay is painted first because it begins at the bar's centre line and would otherwise
    // tint half of the bar.
    g.setColour(mUpperOverlayColour);
    g.fillRect(mOverlay);
    g.setColour(mCursorColour);
    if (mCornerSize <= 0.0f)
    {
        g.fillRect(mBar);
    }
    else
    {
        g.fillRoundedRectangle(mBar, GetRenderScale() * mCornerSize);
    }
}

// The result is one rectangle around both parts, so a gap between the bar and the handle counts as
// a hit too. A handle without a size is left out.
juce::Rectangle<float> Cursor::GetHitArea() const
{
    juce::Rectangle<float> area = mBar;
    if (mSelector != nullptr && mSelector->getWidth() > 0 && mSelector->getHeight() > 0)
    {
        const juce::Rectangle<float> selector = mSelector->getBounds().toFloat();
        // An empty bar, such as one of thickness 0, is not joined in, as its position would still
        // stretch the union.
        area = mBar.isEmpty() ? selector : area.getUnion(selector);
    }
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
    {
        area = mBar;
    }
    return area;
}

// JUCE asks a component's hitTest before it looks at the children, so the handle gets mouse events
// only where this area includes it. Elsewhere on the track the press goes to whatever lies behind.
// The right and bottom edges are excluded.
bool Cursor::hitTest(int x, int y)
{
    const juce::Rectangle<float> area = GetHitArea();
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    return fx >= area.getX() && fy >= area.getY() && fx < area.getRight() && fy < area.getBottom();
}

void Cursor::SetValueFromPosition(const juce::MouseEvent& event)
{
    DeclarativeUI::IParameterController& controller = GetController(-1);
    // The count is made signed before the subtraction, so zero items give -1 and return here like
    // a single item, which leaves nothing to choose and would make the step count zero.
    const auto n = static_cast<int64_t>(controller.GetItemCount());
    if (n - 1 <= 0)
    {
        return;
    }
    const auto steps = static_cast<float>(n - 1);
    const float current = controller.GetValue();
    const float start = TrackStart();
    const float end = TrackEnd();
    // A track shorter than its margins has no item positions.
    if (!(end - start > 0.0f))
    {
        return;
    }
    // Measures the distance from the low end of the track in steps. With 5 items on a horizontal
    // track from 10 to 210, a step is 50 pixels: x = 75 gives 1.3, rounds to item 1 and becomes
    // the value 0.25. Vertically the distance is taken from the bottom.
    const float k = IsHorizontal() ? (static_cast<float>(event.x) - start) / ((end - start) / steps)
                                   : (end - static_cast<float>(event.y)) / ((end - start) / steps);
    // The pointer can travel far past the track during a drag, so the item is held between the
    // first and the last.
    const float item = std::clamp(std::round(k), 0.0f, steps);
    const float value = item / steps;
    // Most moves stay within one item; without this test each of them would write and notify
    // again.
    if (value == current)
    {
        return;
    }
    SetAllValues(value, true);
}

void Cursor::RestorePointer(const juce::MouseEvent& event)
{
    // The event may come from the handle, so its press position is first brought into this
    // component's coordinates and then, like the bar, into screen coordinates.
    const juce::Rectangle<float> bar = localAreaToGlobal(mBar);
    const juce::MouseEvent local = event.getEventRelativeTo(this);
    const juce::Point<int> down = localPointToGlobal(local.mouseDownPosition).roundToInt();
    const juce::Point<int> target =
        IsHorizontal() ? juce::Point<int>(static_cast<int>(bar.getCentreX()), down.y)
                       : juce::Point<int>(down.x, static_cast<int>(bar.getCentreY()));
    RestoreMousePosition(event, target);
}

void Cursor::UpdateViewFromModel(int32_t id)
{
    const float value = std::clamp(GetController(id).GetValue(), 0.0f, 1.0f);
    // Returning on an equal value saves a repaint when the parameter reports what is already
    // shown.
    if (value == mValue)
    {
        return;
    }
    mValue = value;
    UpdatePositions();
    repaint();
}

void Cursor::UpdateAfterChildrenLoading()
{
    // The bar shows the parameter as it is from the start, not only after its first change.
    mValue = std::clamp(GetController(-1).GetValue(), 0.0f, 1.0f);
    // The search has to wait until the children exist. The handle is optional, so each later use
    // of mSelector tests for null.
    mSelector = FindChildByName(getName().toStdString() + kSelectorSuffix, false);
    if (mSelector != nullptr)
    {
        mSelector->AddListener(this);
        if (mSelectorHoverOnly)
        {
            // Stays hidden until mouseEnter shows it.
            mSelector->HideComponent();
        }
    }
    UpdateSizes();
}

void Cursor::LayoutChildren()
{
    // The base layout runs first so that the handle's place along the axis, which follows the
    // value, is set last.
    SmartComponent::LayoutChildren();
    UpdateSizes();
}

juce::MouseCursor Cursor::AxisCursor() const
{
    return IsHorizontal() ? juce::MouseCursor::LeftRightResizeCursor
                          : juce::MouseCursor::UpDownResizeCursor;
}

void Cursor::BeginGesture(const juce::MouseEvent& event)
{
    juce::MouseInputSource source = event.source;
    source.enableUnboundedMouseMovement(true);
    // Closes a gesture still open from an earlier press, so that BeginEdit and EndEdit stay
    // paired.
    EndGesture();
    DeclarativeUI::IParameterController& controller = GetController(-1);
    // Matches SetValueFromPosition, which writes nothing with fewer than two items, so no empty
    // gesture is opened.
    if (controller.GetItemCount() > 1)
    {
        controller.BeginEdit(0);
        mEditing = &controller;
    }
}

void Cursor::EndGesture()
{
    if (mEditing != nullptr)
    {
        DeclarativeUI::IParameterController* editing = mEditing;
        // Cleared before the call, so that a nested EndGesture finds nothing to close. With no
        // gesture open the method does nothing, which lets the destructor and BeginGesture call it
        // freely.
        mEditing = nullptr;
        editing->EndEdit(0);
    }
}

void Cursor::HideSelectorOutside(const juce::MouseEvent& event)
{
    if (mSelector == nullptr || !mSelectorHoverOnly)
    {
        return;
    }
    const juce::Point<int> point = event.getEventRelativeTo(this).getPosition();
    // Moving from the bar onto the handle is an exit for one of them, yet the pointer is still
    // inside the joint hit area; the handle must not vanish then.
    if (!hitTest(point.x, point.y))
    {
        mSelector->HideComponent();
    }
}

void Cursor::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    setMouseCursor(AxisCursor());
    if (mSelectorHoverOnly && mSelector != nullptr)
    {
        mSelector->ShowComponent();
    }
}

void Cursor::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    setMouseCursor(juce::MouseCursor::NormalCursor);
    HideSelectorOutside(event);
}

void Cursor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    BeginGesture(event);
}

void Cursor::mouseDrag(const juce::MouseEvent& event)
{
    SetValueFromPosition(event);
    SmartComponent::mouseDrag(event);
}

void Cursor::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    RestorePointer(event);
    EndGesture();
}

// The handle is a component of its own and gets its own mouse events; these listener methods make
// it act like the bar. The null test matters because a null component would otherwise equal a null
// mSelector.
void Cursor::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                        const juce::MouseEvent&)
{
    if (component == mSelector && mSelector != nullptr)
    {
        mSelector->setMouseCursor(AxisCursor());
    }
}

void Cursor::onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event)
{
    if (component != mSelector || mSelector == nullptr)
    {
        return;
    }
    mSelector->setMouseCursor(juce::MouseCursor::NormalCursor);
    HideSelectorOutside(event);
}

void Cursor::onSmartComponentMouseDown(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event)
{
    if (component == mSelector && mSelector != nullptr)
    {
        BeginGesture(event);
    }
}

void Cursor::onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                     const juce::MouseEvent& event)
{
    if (component == mSelector && mSelector != nullptr)
    {
        RestorePointer(event);
        EndGesture();
    }
}

void Cursor::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event)
{
    if (component == mSelector && mSelector != nullptr)
    {
        // SetValueFromPosition expects this component's coordinates. The handle's own would not
        // do, since it moves while it is dragged.
        SetValueFromPosition(event.getEventRelativeTo(this));
    }
}
} // namespace Kestavo::JuceKestavoLib
