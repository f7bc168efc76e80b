/*
 * Fills the catalogue with creators for three widget names. Each creator runs when a widget of its
 * name is requested and passes the request's node, name and shared data on to that widget's
 * Create, together with the managers it needs.
 */
#include "midi_widgets/MidiWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "midi_widgets/KestavoToolbarMidiConfig.h"
#include "midi_widgets/MidiAssignmentResultList.h"
#include "midi_widgets/MidiAssignmentResultListHeader.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
void RegisterMidiWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("toolbar_midiconfig",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           // The manager is taken from the requesting builder at build time, not
                           // captured at registration, so one catalogue can serve builders with
                           // different managers.
                           return KestavoToolbarMidiConfig::Create(
                               request.mNode, request.mName,
                               request.mBuilder.GetMidiAssignmentManager(), request.mShared);
                       });
    catalogue.Register("midiassignmentresultlist",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           // The list takes the preset manager as well, ahead of the MIDI one.
                           return MidiAssignmentResultList::Create(
                               request.mNode, request.mName, request.mShared,
                               request.mBuilder.GetPresetManager(),
                               request.mBuilder.GetMidiAssignmentManager());
                       });
    catalogue.Register("midiassignmentresultlistheader",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent> {
                           // The header row is built without any manager, so nothing is asked of
                           // the builder.
                           return MidiAssignmentResultListHeader::Create(
                               request.mNode, request.mName, request.mShared);
                       });
}
} // namespace Kestavo::JuceKestavoLib
