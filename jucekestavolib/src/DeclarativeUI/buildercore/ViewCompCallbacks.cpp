/*
 * Connects the view's rebuild signal and drawing slot to its tables; the slot's lambda captures
 * this object, and the atomic flag is stored relaxed because it guards no other data.
 */
#include "DeclarativeUI/buildercore/ViewCompCallbacks.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
void ViewCompCallbacks::Register(Signals& signals, Slots& slots)
{
    signals.RegisterSignal("GuiWillRebuild", &mGuiWillRebuild);
    slots.RegisterSlot<void(int)>("SetOpenGLRendering",
                                  [this](int value) { SetOpenGLRendering(value); });
}

void ViewCompCallbacks::SetOpenGLRendering(int value)
{
    mOpenGLDrawing.store(value == 0, std::memory_order_relaxed);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
