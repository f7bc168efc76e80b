#pragma once

#include "Midi/ControllerDescription.h"
#include "Midi/OutputAction.h"
#include "xml_tools.h"

#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
class OutputMidiManager;

// The reader of the action nodes of a "controller" node: "action" (one action, its trigger an
// "init", "on_close" or "param" attribute) and "actions" (a group sharing type, version,
// subcommand and index, its triggers as "param", "control", "init" and "on_close" children).
// Every refusal is a CException whose text starts with the controller's name (a missing required
// attribute: "Attribute (" name ") required not defined" alone); number errors are the standard
// invalid-argument and out-of-range exceptions. An action is filed only once it is read whole,
// so a refusal leaves the actions read before it in the description. The checks that need the
// plug-in controller (value names, discrete parameters) are made only when the manager has one.
// @thread message (the thread that loads the descriptions)

/** Reads every "action", then every "actions", then every "flags" child into the description. */
void ParseControllerActions(const OutputMidiManager& manager, const XmlNode* controllerNode,
                            ControllerDescription& description, const ParamNameLookup& lookup);

struct ParsedActionType
{
    OutputActionType mType = OutputActionType::SetValue;
    int32_t mSubCommandId = -1; // "subcommandid", -1 when absent
};

/** The required "type" keyword (exact case) and the optional "subcommandid" (auto-base). */
ParsedActionType ParseActionType(const XmlNode* node, const ControllerDescription& description);

/** The required decimal "version", 1 to 3, in which the type must exist. */
int32_t ParseActionVersion(const XmlNode* node, OutputActionType type,
                           const ControllerDescription& description);

/** The id of the parameter the required "param" attribute names. */
int32_t GetActionParamId(const XmlNode* node, const ControllerDescription& description,
                         const ParamNameLookup& lookup);

/**
 * Fills an action (a default one, or one whose trigger is already set) from the node's
 * per-action attributes and its "item", "multiple_item" and "value" children.
 */
void ParseActionAttributes(const OutputMidiManager& manager, const XmlNode* node,
                           OutputAction& action, OutputActionType type, int32_t subCommandId,
                           int32_t version, const ControllerDescription& description,
                           const ParamNameLookup& lookup);

/** Appends the item of an "item" or "multiple_item" node: its itemid, or 0 for all_items_off. */
void ParseActionItem(const ControllerDescription& description, OutputAction& action,
                     const XmlNode* itemNode);
} // namespace Kestavo::ZuzevuvEda
