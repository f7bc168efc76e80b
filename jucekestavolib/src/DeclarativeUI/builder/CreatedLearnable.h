#pragma once

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"

#include <memory>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * The creator of a parameter-bound widget that takes part in MIDI learn: the widget's creation
 * function gets (node, name, SShared) and the builder's MIDI assignment manager (may be null).
 * The widget libraries register their bound sliders and buttons with it. @thread message
 */
template <class Widget> WidgetCreator CreatedLearnable()
{
    return [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    {
        return Widget::Create(request.mNode, request.mName, request.mShared,
                              request.mBuilder.GetMidiAssignmentManager());
    };
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
