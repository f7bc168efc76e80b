#pragma once

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * A component that can draw itself with a motion blur while something moves it (the pages of a
 * sliding tabbed group). The mover hands it a relative amount per step, the distance the motion
 * covered since the previous step as a fraction of the whole motion (0 to 1, more for curves
 * that overshoot), and clears it when the motion ends. How much the component blurs for an
 * amount, and how it treats the mouse while blurred, is its own business. Movers reach it
 * through dynamic_cast; a component that is no such target simply moves unblurred.
 * @thread message
 */
class IMotionBlurTarget
{
public:
    virtual ~IMotionBlurTarget() = default;

    /** amount: the relative distance of this step; horizontal: the motion's axis (else
        vertical). */
    virtual void SetMotionBlur(float amount, bool horizontal) = 0;

    /** The motion ended: the component draws sharp again. */
    virtual void ClearMotionBlur() = 0;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
