/*
 * Forwards a mouse event on a parameter-bound widget to the AAX host; dynamic_cast turns a null
 * component into a null widget, so the first test covers that too.
 */
#include "VST3/AAXParameterGestures.h"

#include "DeclarativeUI/components/IViewControlled.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::ZuzevuvEda
{
void NotifyAAXHost(IAAXHost* host, juce::Component* eventComponent, int32_t kind)
{
    auto* widget = dynamic_cast<JuceKestavoLib::DeclarativeUI::IViewControlled*>(eventComponent);
    if (widget == nullptr || host == nullptr)
    {
        return;
    }
    const int32_t id = widget->GetParamIdFromIdx(0);
    if (id >= 0)
    {
        host->HandleParameterMouseEvent(id, kind);
    }
}
} // namespace Kestavo::ZuzevuvEda
