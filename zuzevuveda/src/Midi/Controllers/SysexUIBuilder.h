#pragma once

#include "xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Kestavo::ZuzevuvEda
{
class SysexComponent;
class SysexShared;

/**
 * Builds a keyboard's screen description (its "<controller>-generated.xml") into a tree of screen
 * components under the root of the build context, filling the context's constants and names and
 * connecting the declared signals to slots. The vocabulary is the editor's: constants, "for"
 * loops, "if" conditions and connections by name; the braced constant syntax stays off.
 *
 * Document: "rootnode" holding "constants" (optional), "syxcomponents" (required: the component
 * nodes, its own text, color and hide apply to the root) and "actions" (optional: connect,
 * multi_connect, tab_group and nested actions). Only the first of each counts.
 *
 * Build errors are CException with the texts of each step; they leave the build half done and the
 * caller discards the root's children and the context. The numeric constant IS_CALVENOR is 0
 * unless the context has it already. Caps for a file a user may edit: component nesting
 * kMaxComponentLevels, loop steps, connection pairs and expansions of one document together
 * kMaxExpansions, a text constant kMaxConstantText bytes, the file kMaxFileBytes.
 * @thread message
 */
class SysexUIBuilder
{
public:
    /** Makes the component of a tag for the node and its resolved title; null means none. */
    using ComponentMaker = std::function<std::unique_ptr<SysexComponent>(
        const XmlNode& node, const std::string& title, SysexShared& shared)>;

    static constexpr int32_t kMaxComponentLevels = 256;
    static constexpr int64_t kMaxExpansions = 250'000;
    static constexpr size_t kMaxConstantText = 64 * 1024;
    static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

    /** Adds (or replaces) the maker of a tag in the process-wide catalogue; "syxcomponent" is
        there from the start. Keyboard libraries register their tags through a function of their
        own. @thread any */
    static void RegisterComponentMaker(const std::string& tag, ComponentMaker maker);

    /** Whether the catalogue knows the tag. @thread any */
    static bool IsComponentTagKnown(const std::string& tag);

    /**
     * Reads the whole file and builds it. A file that cannot be opened or read, is not a regular
     * file, is empty or larger than kMaxFileBytes logs path + ": [SYXML] File error: " + reason on
     * "controllers" and gives false; build errors leave as exceptions.
     */
    static bool BuildSysexBrowserFromFile(SysexShared& shared, const std::string& path);

    /**
     * Builds from the document text; origin (the path) prefixes messages. False, logged, for an
     * empty text or a document without "rootnode"; true once built.
     */
    static bool BuildSysexBrowserFromXML(SysexShared& shared, const std::string& text,
                                         const std::string& origin);

    /** IS_CALVENOR, then the node's double, color and string constants; the node may be null. */
    static void BuildConstantsNode(SysexShared& shared, const XmlNode* constants);

    /** Creates, places, registers and fills one component node, then its children at level+1. */
    static void BuildSysexComponentNode(SysexShared& shared, const XmlNode* node,
                                        SysexComponent& parent, int32_t level);

    /** The children of an "actions" node. */
    static void BuildActionsNode(SysexShared& shared, const XmlNode* actions);

    /**
     * The catalogue's component for the tag. An unknown tag throws "[SYXML] Cannot create
     * component with tag " + tag + ": tag not recognized"; a maker that gives none
     * "[SYXML] Node does not exist " + tag + " title = '" + title + "' at level " + level + " ".
     */
    static std::unique_ptr<SysexComponent> CreateComponent(const XmlNode& node,
                                                           const std::string& tag,
                                                           const std::string& title,
                                                           SysexShared& shared, int32_t level);
};
} // namespace Kestavo::ZuzevuvEda
