#pragma once

#include <cstdint>
#include <juce_events/juce_events.h>

namespace Kestavo::JuceKestavoLib
{
class ButtonBase;
class GLRenderContext;

/** The step a window resizer adds to the editor: pixels at render scale 1. */
struct ResizerAttributes
{
    /** "width-resize". */
    int32_t mWidthResize = 0;
    /** "height-resize". */
    int32_t mHeightResize = 0;
};

/**
 * A button that enlarges the editor while it is on: switching it on grows the root view (the
 * component the render context renders, whose size the editor window takes) by its step times the
 * render scale, switching it off shrinks it by the same step. While the render context knows no
 * root view yet, the resize is retried every 50 ms. The scale corner reads GetExtraWidth when it
 * picks the nearest resolution.
 * @thread message
 */
class IWindowResizer : public ResizerAttributes, public juce::Timer
{
public:
    static constexpr int kRetryIntervalMs = 50;

    /** The button whose toggle state and render context the resizer uses (not owned; the
        resizer is a base of the same object). */
    explicit IWindowResizer(ButtonBase& button);
    /** Stops the retry. */
    ~IWindowResizer() override;

    IWindowResizer(const IWindowResizer&) = delete;
    IWindowResizer& operator=(const IWindowResizer&) = delete;

    /** A pending retry: the resize with the button's current state once the root view exists. */
    void timerCallback() override;

    /** Grows the editor when the button is on; nothing when it is off. The builder calls it
        after every change of resolution, so the step follows the new render scale. */
    virtual void ApplyCurrentState();

    /**
     * Grows (or shrinks) the root view by floor(step x render scale): the width from its current
     * width, the height from the height last asked of it. Without a render context or while the
     * context's root is not a root view, sets the retry and starts the 50 ms timer; a pending
     * request of the other direction cancels it instead, since neither was applied.
     */
    void ResizeWindow(GLRenderContext* context, bool grow);

    /** floor(width resize x the button's render scale), in pixels at the current size. */
    virtual int32_t GetExtraWidth() const;

    bool IsRetryPending() const { return mRetryPending; }

protected:
    ButtonBase& GetResizerButton() const { return mButton; }

private:
    ButtonBase& mButton;
    bool mRetryPending = false;
    /** The direction of the pending retry. */
    bool mPendingGrow = false;
};
} // namespace Kestavo::JuceKestavoLib
