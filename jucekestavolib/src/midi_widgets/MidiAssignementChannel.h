#pragma once

#include "DeclarativeUI/components/MenuChooser.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "midi_widgets/MidiAssignementWidgetBase.h"

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The channel cell of a MIDI assignment row: a click area over the list's channel text whose
 * release opens the menu of the channels "1" to "16" (unless disabled) and moves the row's
 * assignment to the chosen one. @thread message
 */
class MidiAssignementChannel : public MidiAssignementWidgetBase,
                               public DeclarativeUI::SmartComponent
{
public:
    /** chooser: the list's menu step (not owned, outlives the cell; an empty one shows the menu
        on the cell). */
    MidiAssignementChannel(const std::string& name, IMidiAssignmentManager* manager, int32_t cc,
                           int32_t channel, bool fallbackSet,
                           const DeclarativeUI::MenuChooser* chooser);

    void mouseUp(const juce::MouseEvent& event) override;

    /**
     * Moves the assignment of (cc, channel) to (cc, newChannel) with its range; whatever held the
     * target slot loses it first. Nothing for the current channel.
     */
    void ChangeChannel(int32_t newChannel);

private:
    const DeclarativeUI::MenuChooser* mChooser;
};
} // namespace Kestavo::JuceKestavoLib
