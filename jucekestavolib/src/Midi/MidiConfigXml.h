#pragma once

#include "Midi/MidiAssignmentConfig.h"
#include "xml_tools.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The XML form of MIDI configurations, shared by the factory and user files, the hardware
 * controller file, export files and the plug-in state:
 *
 *     <rootnode>
 *         <midiconfig name="Generic" factory="1">
 *             <assignment controller="74" paramid="12" min="0.503937" channel="0"/>
 *         </midiconfig>
 *     </rootnode>
 *
 * Errors of the reader go to the category "midi"; invalid boolean text throws the attribute
 * exception of xml_tools, which the caller reports.
 * @thread message
 */

/** Parameter name to parameter id, -1 when no parameter has that name. May be empty. */
using ParamNameResolver = std::function<int32_t(const std::string&)>;

/** "none" 0, "hook" 1, "scale" 2, "legacy_relative" 3, "knob" 4, "global" 5 (exact words). */
std::optional<int32_t> TakeoverModeFromWord(std::string_view word);

/** Appends one configuration per readable "midiconfig" child of `root`, in document order. */
void GetMidiConfigsFromXmlDocument(std::vector<MidiAssignmentConfig>& configs, const XmlNode* root,
                                   const ParamNameResolver& resolver);

/**
 * Appends one "midiconfig" element. layoutMode (hardware layouts) writes the editable slots,
 * assigned or not, and the editable RPN/NRPN entries; otherwise every assigned control change.
 */
XmlNode* WriteMidiConfigNode(XmlDoc& document, XmlNode* parent, const MidiAssignmentConfig& config,
                             bool layoutMode);

/** One control-change "assignment" element under `configNode`. */
void WriteAssignmentNode(XmlDoc& document, XmlNode* configNode, const MidiAssignmentConfig& config,
                         int32_t cc, int32_t channel, bool layoutMode);

/** The editable entries of one RPN or NRPN table, in key order. */
void WriteRPNAssignmentNodes(XmlDoc& document, XmlNode* configNode,
                             const MidiAssignmentConfig& config, bool isNrpn);
} // namespace Kestavo::JuceKestavoLib
