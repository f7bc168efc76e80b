#pragma once

#include "widgets/resultlist/ResultListHeader.h"
#include "xml_tools.h"

#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "midiassignmentresultlistheader": the titles above the MIDI assignment list, the columns of
 * MidiAssignmentColumns with their header justifications. It never shows the title band, whatever
 * its "display-title" says. @thread message
 */
class MidiAssignmentResultListHeader : public ResultListHeader
{
public:
    MidiAssignmentResultListHeader(const std::string& name, const ResultListStyle& style);

    /** The result-list attributes of the node, then the header. */
    static std::unique_ptr<MidiAssignmentResultListHeader>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);
};
} // namespace Kestavo::JuceKestavoLib
