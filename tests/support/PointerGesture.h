#pragma once

#include "EditorShot.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <vector>

namespace Kestavo::TestSupport
{
/**
 * Gestures of the display's real pointer (XTest) over a window of the test: every step waits
 * until the window has seen it (a press, a move or drag to the point, a release), so that JUCE's
 * own mouse dispatch delivers each event as a user's would. The window is watched with a mouse
 * listener over all its children. @thread message
 */
class PointerGesture : private juce::MouseListener
{
public:
    explicit PointerGesture(juce::Component& window)
        : mWindow(window)
    {
        mWindow.addMouseListener(this, true);
    }

    ~PointerGesture() override { mWindow.removeMouseListener(this); }

    PointerGesture(const PointerGesture&) = delete;
    PointerGesture& operator=(const PointerGesture&) = delete;

    /** The display answers and has XTest. */
    bool IsReady() const { return mShot.IsOpen() && mShot.HasXTest(); }

    static void Pump(int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
    }

    /** Runs the message loop until the condition holds; false after the cap (by default a bound
        for a machine loaded several times over: the wait ends as soon as the condition holds). */
    static bool WaitFor(const std::function<bool()>& condition, int capMs = 30000)
    {
        for (int waited = 0; waited < capMs; waited += 5)
        {
            if (condition())
            {
                return true;
            }
            Pump(5);
        }
        return condition();
    }

    /** Moves to the screen point in steps of at most `step` pixels, each seen by the window
        within `capMs` (longer for a window that redraws on every motion on a loaded machine). */
    bool MoveTo(juce::Point<int> target, int step = 4, int capMs = 1000)
    {
        bool ok = true;
        if (!mPointer)
        {
            // Beside the target first: a pointer that is there already would make no motion.
            mPointer = target - juce::Point<int>(1, 1);
            ok = mShot.MovePointer(mPointer->x, mPointer->y);
            Pump(30);
        }
        const juce::Point<int> from = *mPointer;
        const int distance = juce::jmax(std::abs(target.x - from.x), std::abs(target.y - from.y));
        const int steps = juce::jmax(1, (distance + step - 1) / step);
        for (int i = 1; i <= steps; ++i)
        {
            const juce::Point<int> point(from.x + (target.x - from.x) * i / steps,
                                         from.y + (target.y - from.y) * i / steps);
            ok = mShot.MovePointer(point.x, point.y) && ok;
            ok = WaitFor([this, point] { return mSeen == point; }, capMs) && ok;
        }
        mPointer = target;
        return ok;
    }

    /** Presses (or releases) a button where the pointer is: 1 left, 3 right. */
    bool Button(uint32_t button, bool down)
    {
        const int before = down ? mDowns : mUps;
        return mShot.PressButton(button, down) &&
               WaitFor([&] { return (down ? mDowns : mUps) > before; }, 2000);
    }

    /** A key of the server by its X keycode (50 is the left Shift of Xvfb's keymap). */
    bool Key(uint32_t keycode, bool down)
    {
        const bool ok = mShot.PressKey(keycode, down);
        Pump(30);
        return ok;
    }

    /** Press at the first point, moves through the others, release at the last. */
    bool Drag(const std::vector<juce::Point<int>>& path, uint32_t button = 1)
    {
        if (path.empty())
        {
            return false;
        }
        bool ok = MoveTo(path.front()) && Button(button, true);
        for (size_t i = 1; i < path.size(); ++i)
        {
            ok = MoveTo(path[i]) && ok;
        }
        return Button(button, false) && ok;
    }

    /** A point of a component on the screen. */
    static juce::Point<int> OnScreen(const juce::Component& component, int x, int y)
    {
        return component.localPointToGlobal(juce::Point<int>(x, y));
    }

    Veltrane::Render::EditorShot& GetShot() { return mShot; }

private:
    void mouseMove(const juce::MouseEvent& event) override { mSeen = event.getScreenPosition(); }

    void mouseDrag(const juce::MouseEvent& event) override { mSeen = event.getScreenPosition(); }

    void mouseDown(const juce::MouseEvent& event) override
    {
        mSeen = event.getScreenPosition();
        ++mDowns;
    }

    void mouseUp(const juce::MouseEvent& /*event*/) override { ++mUps; }

    juce::Component& mWindow;
    Veltrane::Render::EditorShot mShot;
    std::optional<juce::Point<int>> mPointer;
    juce::Point<int> mSeen{-1, -1};
    int mDowns = 0;
    int mUps = 0;
};
} // namespace Kestavo::TestSupport
