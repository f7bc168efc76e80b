#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/DragGestures.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "xypad": edits two parameters at once by moving a pin over the pad, X from the left edge (0)
 * to the right (1), Y from the bottom (0) to the top (1). An optional third "Lock" parameter
 * decides whether the pin stays visible once the mouse is released. The pin is the child named
 * after the pad + " Pin", the optional hover overlay the pin's descendant named after the pad +
 * " Pin Hover"; both are ordinary smart components of GUI XML. The pin takes no clicks: the
 * pad handles them and tells the pin when the mouse enters or leaves it.
 * @thread message
 */
class XYPad : public DeclarativeUI::SmartComponent,
              public DeclarativeUI::IViewControlledWithParamList
{
public:
    /** The roles of the parameter list, named "XYPad X", "XYPad Y" and "XYPad Lock". */
    enum Role : size_t
    {
        kXRole = 0,
        kYRole = 1,
        kLockRole = 2,
        kRoleCount = 3,
    };

    static const std::vector<std::string>& RoleNames();

    XYPad(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
          const std::vector<std::string>& titles, const std::vector<int32_t>& ids);
    ~XYPad() override;

    /**
     * "xypad": at least two parameter ids ("XYPad " + name + ": needs to have at least X and Y
     * params." otherwise), X and Y bound; "force-lock" (decimal integer, non-zero on, default
     * on) and "jump-to-mouse" ("0", "1", "true", "false"; default true), on the node or its
     * predefined style.
     */
    static std::unique_ptr<XYPad> Create(const XmlNode* node, const std::string& name,
                                         DeclarativeUI::SShared& shared,
                                         IMidiAssignmentManager* midi);

    // The pin follows the mouse; see the class comment for who gets which event.
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    /** Finds the pin (required) and its hover overlay (a warning on "gui" without one); the
        pin stops taking clicks, hides unless the lock is forced, and goes to its place. */
    void UpdateAfterChildrenLoading() override;
    /** The declared layout, then the pin at the parameters' position. */
    void LayoutChildren() override;
    /** Right of the pin, at half its height; the base's point without a pin. */
    std::pair<int32_t, int32_t> GetPopupPosition() override;
    /** "ForceLock" (int, non-zero on) and "OpenOrClosePin" (int: non-zero shows the pin, 0
        hides it unless locked); other names go to the smart component's slots. */
    bool CreateSlotOnDemand(const std::string& name) override;

    /** X or Y: the pin moves; a bound Lock (lock not forced): the pin shows while Lock is not
        0; any other id changes nothing. */
    void UpdateViewFromModel(int32_t id) override;

    /**
     * The normalized values under a mouse position in the pad: the pin's centre follows the
     * mouse, clamped to 0 .. 1 on each axis, Y upwards. A pad no larger than its pin on an axis
     * maps that axis to 0. Nothing without a pin.
     */
    virtual void MouseToXY(float mx, float my, float& x, float& y);

    /** Writes the values under the mouse to X and Y (not notified) inside the drag's gestures,
        which the release ends, then moves the pin. */
    void MovePinTo(float mx, float my);
    /** The pin at (trunc((W - pw) X), H - trunc((H - ph) Y) - ph) for the parameters' values. */
    void UpdatePinPosition();
    /** Whether the point of the pad lies on the pin (its transformed bounds). */
    bool IsOnPin(juce::Point<float> point) const;
    /** The hover state, the overlay's visibility, and a mouse enter or exit sent to the pin
        (the event in the pin's coordinates); then a repaint. */
    void SetPinHovered(bool hovered, const juce::MouseEvent& event);

    /** Nothing while the lock is forced or Lock is unbound; else the pin hides at Lock 0. */
    void HidePinIfUnlocked();
    /** Unforced with Lock bound: the pin shows exactly while Lock is not 0; else it shows. */
    void SetForceLock(bool forced);

    DeclarativeUI::SmartComponent* GetPin() const { return mPin; }

    DeclarativeUI::SmartComponent* GetHoverOverlay() const { return mHoverOverlay; }

    bool IsJumpToMouse() const { return mJumpToMouse; }

    void SetJumpToMouse(bool jump) { mJumpToMouse = jump; }

    bool IsForceLock() const { return mForceLock; }

    bool IsDraggingPin() const { return mDraggingPin; }

    bool IsPinHovered() const { return mPinHovered; }

    float GetX() const { return mX; }

    float GetY() const { return mY; }

private:
    int32_t RoleId(Role role) const { return GetParamList()[role]; }

    bool IsLockBound() const { return RoleId(kLockRole) != -1; }

    float LockValue();
    void ShowPin();

    bool mJumpToMouse = true;
    DeclarativeUI::SmartComponent* mPin = nullptr;
    DeclarativeUI::SmartComponent* mHoverOverlay = nullptr;
    float mX = 0.0f;
    float mY = 0.0f;
    bool mForceLock = true;
    bool mDraggingPin = false;
    bool mPinHovered = false;
    /** The X and Y gestures of the drag under way (a press that jumps the pin opens them). */
    DragGestures mGestures{[this](int32_t id) -> DeclarativeUI::IParameterController&
                           { return GetController(id); }};
};
} // namespace Kestavo::JuceKestavoLib
