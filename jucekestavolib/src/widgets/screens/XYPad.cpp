/*
 * Turns mouse positions over a pad into two normalized parameter values and keeps a child pin at
 * the place those values describe. Mouse handlers go through MovePinTo, which converts the point
 * with MouseToXY, writes both parameters and lets UpdatePinPosition read them back to place the
 * pin; changes from the model and new layouts end in that same placement. Pin visibility is a
 * separate path, decided by the forced lock, the optional Lock parameter and presses. The pin is
 * unknown until UpdateAfterChildrenLoading has found it, so methods that may run earlier check for
 * null.
 */
#include "widgets/screens/XYPad.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/screens/DecimalInteger.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The position of the pin's centre along one axis as a fraction of the span it can travel; a
// span of 0 (pad and pin of one size) maps to 0 instead of dividing by it.
float Fraction(float mouse, float pinSize, float padSize)
{
    // Half the pin is lost at each end of the travel: with a pad of 200, a pin of 20 and the mouse
    // at 55, the result is (55 - 10) / 180 = 0.25. The caller clamps, since a mouse near or beyond
    // an edge gives values outside 0 .. 1.
    const float span = padSize - pinSize;
    if (!(span > 0.0f))
    {
        return 0.0f;
    }
    return (mouse - pinSize * 0.5f) / span;
}
} // namespace

// The order must match the Role enum, whose values index the parameter list in RoleId. The list is
// a function-local static, so it is ready when the constructor hands it to the base class.
const std::vector<std::string>& XYPad::RoleNames()
{
    static const std::vector<std::string> names{"XYPad X", "XYPad Y", "XYPad Lock"};
    return names;
}

XYPad::XYPad(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             const std::vector<std::string>& titles, const std::vector<int32_t>& ids)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, this, RoleNames(), kRoleCount, titles, ids)
{
    // X and Y must be bound because their controllers are read without a check; Lock may stay
    // unbound and is tested with IsLockBound.
    CheckRequiredParam(kXRole);
    CheckRequiredParam(kYRole);
}

XYPad::~XYPad()
{
    // A pad destroyed in the middle of a drag gets no mouseUp, so gestures still open are ended
    // here, while the controllers they use can still be reached.
    mGestures.EndAll();
}

std::unique_ptr<XYPad> XYPad::Create(const XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared, IMidiAssignmentManager* midi)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    if (params.mIds.size() < 2)
    {
        KESTAVO_THROW("XYPad " + name + ": needs to have at least X and Y params.");
    }
    auto pad = std::make_unique<XYPad>(name, shared.GetParameterControllerGenerator(),
                                       params.mTitles, params.mIds);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (const XmlAttribute* forceLock = GetAttributeFromNodeOrStyle("force-lock", node, style))
    {
        // The pin does not exist yet, so this only stores the flag; UpdateAfterChildrenLoading
        // applies it to the pin.
        pad->SetForceLock(ParseDecimalInteger(AttributeText(forceLock)) != 0);
    }
    pad->SetJumpToMouse(ReadLiteralBoolAttribute("jump-to-mouse", node, style, true));
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *pad, false);
    pad->InitMidiAssignables(midi, pad.get());
    return pad;
}

void XYPad::UpdateAfterChildrenLoading()
{
    const std::string name = getName().toStdString();
    const std::string pinName = name + " Pin";
    mPin = FindChildByName(pinName, false);
    if (mPin == nullptr)
    {
        KESTAVO_THROW("XYPad " + name + ": needs to have a Pin smartcomponent called \"" + pinName +
                      "\" inside it.");
    }
    const std::string overlayName = name + " Pin Hover";
    mHoverOverlay = mPin->FindChildByName(overlayName, true);
    if (mHoverOverlay == nullptr)
    {
        CLog::Log("gui", LogLevel::Warning, "XYPad ", name,
                  " has no hovered pin overlay, if you want to add one, put a smartcomponent "
                  "called \"",
                  overlayName, "\"");
    }
    // With clicks refused for the pin and its children, mouse events over it reach the pad, which
    // does its own hit test in IsOnPin.
    mPin->setInterceptsMouseClicks(false, false);
    if (!mForceLock)
    {
        mPin->setVisible(false);
    }
    // The builder may have laid the pad out before its pin was known.
    UpdatePinPosition();
}

// Without a pin, x and y keep the values the caller passed in. Y is flipped because pixels count
// downwards: with a pad height of 200, a pin height of 20 and my = 55, fy is 0.25 and y becomes
// 0.75.
void XYPad::MouseToXY(float mx, float my, float& x, float& y)
{
    if (mPin == nullptr)
    {
        return;
    }
    const auto pw = static_cast<float>(mPin->getWidth());
    const auto ph = static_cast<float>(mPin->getHeight());
    const float fx = Fraction(mx, pw, static_cast<float>(getWidth()));
    x = fx <= 0.0f ? 0.0f : (fx > 1.0f ? 1.0f : fx);
    // Tested apart from Fraction, whose 0 for a missing span would be flipped to 1 by the last
    // line.
    if (!(static_cast<float>(getHeight()) - ph > 0.0f))
    {
        y = 0.0f;
        return;
    }
    const float fy = Fraction(my, ph, static_cast<float>(getHeight()));
    y = fy <= 0.0f ? 1.0f : (fy > 1.0f ? 0.0f : 1.0f - fy);
}

void XYPad::MovePinTo(float mx, float my)
{
    // Preset with the current values, because MouseToXY writes nothing when there is no pin.
    float x = mX;
    float y = mY;
    MouseToXY(mx, my, x, y);
    // Writing X may call UpdateViewFromModel back, which reads both values again: Y is taken
    // before.
    mX = x;
    mY = y;
    // Both gestures are touched before the first write, so that the two writes fall inside them.
    mGestures.Touch(RoleId(kXRole));
    mGestures.Touch(RoleId(kYRole));
    SetValue(RoleId(kXRole), x, false);
    SetValue(RoleId(kYRole), y, false);
    // Places the pin from the values the parameters now hold, not from the raw mouse position.
    UpdatePinPosition();
}

// Undoes the mapping of MouseToXY: with a pad of 200 by 200, a pin of 20 by 20, X = 0.25 and Y =
// 0.75, the pin goes to (45, 200 - 135 - 20 = 45), so its centre is at (55, 55). The stored mX and
// mY are refreshed from the parameters first.
void XYPad::UpdatePinPosition()
{
    if (mPin == nullptr)
    {
        return;
    }
    mX = GetController(RoleId(kXRole)).GetValue();
    mY = GetController(RoleId(kYRole)).GetValue();
    const int32_t pw = mPin->getWidth();
    const int32_t ph = mPin->getHeight();
    const auto x = static_cast<int32_t>(std::trunc(static_cast<float>(getWidth() - pw) * mX));
    const int32_t y = getHeight() -
                      static_cast<int32_t>(std::trunc(static_cast<float>(getHeight() - ph) * mY)) -
                      ph;
    mPin->setBounds(x, y, pw, ph);
}

bool XYPad::IsOnPin(juce::Point<float> point) const
{
    if (mPin == nullptr)
    {
        return false;
    }
    // The left and top edges count as on the pin, the right and bottom ones do not. Visibility
    // plays no part, so a hidden pin is hit as well.
    const juce::Rectangle<int> bounds = mPin->getBoundsInParent();
    return static_cast<float>(bounds.getX()) <= point.x &&
           point.x < static_cast<float>(bounds.getRight()) &&
           static_cast<float>(bounds.getY()) <= point.y &&
           point.y < static_cast<float>(bounds.getBottom());
}

// The pin takes no mouse events itself, so its enter and exit are passed on by hand. Callers first
// compare with mPinHovered, which keeps enters and exits in alternation.
void XYPad::SetPinHovered(bool hovered, const juce::MouseEvent& event)
{
    mPinHovered = hovered;
    if (mHoverOverlay != nullptr)
    {
        mHoverOverlay->setVisible(hovered);
    }
    if (mPin != nullptr)
    {
        const juce::MouseEvent onPin = event.getEventRelativeTo(mPin);
        if (hovered)
        {
            mPin->mouseEnter(onPin);
        }
        else
        {
            mPin->mouseExit(onPin);
        }
    }
    repaint();
}

void XYPad::mouseMove(const juce::MouseEvent& event)
{
    const bool inside = IsOnPin(event.position);
    if (inside != mPinHovered)
    {
        SetPinHovered(inside, event);
    }
}

void XYPad::mouseEnter(const juce::MouseEvent& event)
{
    const bool inside = IsOnPin(event.position);
    if (inside != mPinHovered)
    {
        SetPinHovered(inside, event);
    }
    SmartComponent::mouseEnter(event);
}

void XYPad::mouseExit(const juce::MouseEvent& event)
{
    // While the pin is dragged the hover state survives leaving the pad; mouseUp tests it again.
    if (mPinHovered && !mDraggingPin)
    {
        SetPinHovered(false, event);
    }
    SmartComponent::mouseExit(event);
}

// The order matters: the pin is shown and moved before the hit test, so a press that jumps the pin
// normally ends up on it and starts a pin drag. Without jumping, only a press on the pin itself
// does.
void XYPad::mouseDown(const juce::MouseEvent& event)
{
    ShowPin();
    if (mJumpToMouse)
    {
        MovePinTo(event.position.x, event.position.y);
    }
    SmartComponent::mouseDown(event);
    const bool inside = IsOnPin(event.position);
    if (inside != mPinHovered)
    {
        SetPinHovered(inside, event);
    }
    mDraggingPin = inside;
}

void XYPad::mouseDrag(const juce::MouseEvent& event)
{
    if (mJumpToMouse || mDraggingPin)
    {
        MovePinTo(event.position.x, event.position.y);
    }
    SmartComponent::mouseDrag(event);
}

void XYPad::mouseUp(const juce::MouseEvent& event)
{
    // Ends the gestures that MovePinTo opened, before the pin may be hidden; after a press that
    // moved nothing there are none to end.
    mGestures.EndAll();
    HidePinIfUnlocked();
    SmartComponent::mouseUp(event);
    const bool inside = IsOnPin(event.position);
    if (inside != mPinHovered)
    {
        SetPinHovered(inside, event);
    }
    mDraggingPin = false;
}

void XYPad::LayoutChildren()
{
    // The base layout goes first, as it may put the pin at its declared place, which the next line
    // then replaces.
    SmartComponent::LayoutChildren();
    UpdatePinPosition();
}

std::pair<int32_t, int32_t> XYPad::GetPopupPosition()
{
    if (mPin == nullptr)
    {
        return SmartComponent::GetPopupPosition();
    }
    const juce::Rectangle<int> bounds = mPin->getBoundsInParent();
    return {mPin->getX() + mPin->getWidth(), bounds.getY() + bounds.getHeight() / 2};
}

bool XYPad::CreateSlotOnDemand(const std::string& name)
{
    if (name == "ForceLock")
    {
        RegisterSlot<void(int)>(name, [this](int forced) { SetForceLock(forced != 0); });
        return true;
    }
    if (name == "OpenOrClosePin")
    {
        RegisterSlot<void(int)>(name,
                                [this](int open)
                                {
                                    if (open != 0)
                                    {
                                        ShowPin();
                                    }
                                    else
                                    {
                                        // A request to close is not absolute: the pin stays while
                                        // the lock is forced, Lock is unbound or Lock is not 0.
                                        HidePinIfUnlocked();
                                    }
                                });
        return true;
    }
    return SmartComponent::CreateSlotOnDemand(name);
}

void XYPad::UpdateViewFromModel(int32_t id)
{
    // An unbound role has the id -1, so it names no parameter to react to.
    if (id == -1)
    {
        return;
    }
    if (id == RoleId(kXRole) || id == RoleId(kYRole))
    {
        UpdatePinPosition();
        return;
    }
    if (IsLockBound() && id == RoleId(kLockRole) && mPin != nullptr && !mForceLock)
    {
        mPin->setVisible(LockValue() != 0.0f);
    }
}

void XYPad::HidePinIfUnlocked()
{
    if (mForceLock || !IsLockBound() || mPin == nullptr)
    {
        return;
    }
    // Only an exact 0 counts as unlocked; a Lock value of 0.1 keeps the pin visible.
    if (LockValue() == 0.0f)
    {
        mPin->setVisible(false);
    }
}

// Without a pin only the flag changes. When unforced and bound, Lock decides at once; when
// unforced and unbound, nothing could bring the pin back by value, so it is shown.
void XYPad::SetForceLock(bool forced)
{
    mForceLock = forced;
    if (mPin == nullptr)
    {
        return;
    }
    if (!forced && IsLockBound())
    {
        mPin->setVisible(LockValue() != 0.0f);
        return;
    }
    mPin->setVisible(true);
}

float XYPad::LockValue()
{
    // Call only after IsLockBound has returned true, since the id would otherwise be -1.
    return GetController(RoleId(kLockRole)).GetValue();
}

void XYPad::ShowPin()
{
    if (mPin != nullptr)
    {
        mPin->setVisible(true);
    }
}
} // namespace Kestavo::JuceKestavoLib
