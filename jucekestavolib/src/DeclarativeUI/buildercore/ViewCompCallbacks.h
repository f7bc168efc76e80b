#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"

#include <atomic>
#include <boost/signals2/signal.hpp>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * The root view's own signal and slot, which the view embeds and registers in its constructor:
 * the signal "GuiWillRebuild" (no arguments), fired before a developer rebuild, and the slot
 * "SetOpenGLRendering" (int), which switches the view's OpenGL drawing: 0 on, any other value off.
 * The drawing switch is written on the message thread and read by the render callback on the
 * OpenGL thread, hence atomic.
 */
class ViewCompCallbacks
{
public:
    ViewCompCallbacks() = default;

    ViewCompCallbacks(const ViewCompCallbacks&) = delete;
    ViewCompCallbacks& operator=(const ViewCompCallbacks&) = delete;

    /**
     * Registers the signal on `signals` and the slot on `slots` (the view's own tables). The slot
     * holds this object's address: it must live as long as `slots`. @thread message
     */
    void Register(Signals& signals, Slots& slots);

    /** The slot's body: 0 switches drawing on, any other value off. @thread message */
    void SetOpenGLRendering(int value);

    /** False while the render callback must draw nothing; true after construction. @thread any */
    bool IsOpenGLDrawingOn() const { return mOpenGLDrawing.load(std::memory_order_relaxed); }

    /** Fired by the view before it rebuilds itself. @thread message */
    boost::signals2::signal<void()>& GetGuiWillRebuild() { return mGuiWillRebuild; }

private:
    std::atomic<bool> mOpenGLDrawing{true};
    boost::signals2::signal<void()> mGuiWillRebuild;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
