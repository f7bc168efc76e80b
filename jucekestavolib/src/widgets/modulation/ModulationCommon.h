#pragma once

// What several of the modulation editors' sources share: the neutral amount and how a drop target
// finds the modulation drag source of a drag.

#include "widgets/modulation/IDragSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib::ModulationCommon
{
/** The neutral amount: exactly this normalized value means no modulation. */
inline constexpr float kNeutralAmount = 0.5f;

/** The modulation drag source of a drag; null for a drag from any other component. */
inline IDragSource* DragSourceOf(const juce::DragAndDropTarget::SourceDetails& details)
{
    return dynamic_cast<IDragSource*>(details.sourceComponent.get());
}
} // namespace Kestavo::JuceKestavoLib::ModulationCommon
