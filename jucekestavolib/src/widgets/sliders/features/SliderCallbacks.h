#pragma once

// Two callback wrappers of the toolkit's timer and mouse listener, for features that react to
// time and to the pointer without deriving from the toolkit classes themselves. @thread message

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib
{
/** A message-thread timer that calls its callback (none by default); stopped when destroyed. */
class Timer : public juce::Timer
{
public:
    Timer() = default;

    ~Timer() override
    {
        mCallback = nullptr;
        stopTimer();
    }

    void timerCallback() override
    {
        if (mCallback)
        {
            mCallback();
        }
    }

    std::function<void()> mCallback;
};

/** A mouse listener that calls its callbacks for enter, exit, down, drag and up (each none by
    default); moves, double clicks, wheel and magnify do nothing. */
class MouseListener : public juce::MouseListener
{
public:
    using Callback = std::function<void(const juce::MouseEvent&)>;

    void mouseMove(const juce::MouseEvent&) override {}

    void mouseEnter(const juce::MouseEvent& event) override { Call(mOnEnter, event); }

    void mouseExit(const juce::MouseEvent& event) override { Call(mOnExit, event); }

    void mouseDown(const juce::MouseEvent& event) override { Call(mOnDown, event); }

    void mouseDrag(const juce::MouseEvent& event) override { Call(mOnDrag, event); }

    void mouseUp(const juce::MouseEvent& event) override { Call(mOnUp, event); }

    void mouseDoubleClick(const juce::MouseEvent&) override {}

    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

    void mouseMagnify(const juce::MouseEvent&, float) override {}

    Callback mOnEnter;
    Callback mOnExit;
    Callback mOnDown;
    Callback mOnDrag;
    Callback mOnUp;

private:
    static void Call(const Callback& callback, const juce::MouseEvent& event)
    {
        if (callback)
        {
            callback(event);
        }
    }
};
} // namespace Kestavo::JuceKestavoLib
