#pragma once

#include "FunctionRef.h"
#include "MCBTreeNode.h"
#include "ReshapeRule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** Caps of one list file: what lies beyond them is not read (logged once per read). */
constexpr std::uint64_t kListFileMaxBytes = 1024 * 1024;
constexpr std::uint64_t kListFileMaxLines = 100000;

/** What a browser's XML attributes ask of its tree after the subclass has made it. */
struct BrowserTreeSettings
{
    std::string mDummyItemPath;
    std::string mMergeDelimiter;
    /** File names relative to the resources folder; empty when not set. */
    std::string mReorderFile;
    std::string mUnlistedContentFile;
    std::string mUnlistedContentCategory;
    std::string mRegroupAndRenameFile;
    /** While on, reorder lines that remove legacy entries are not read. */
    bool mLegacyActivated = false;
    std::optional<MCBTreeNode::NodeFilter> mNodeFilter;
};

/** The resources folder, "/" and the attribute's value. */
std::string GetListFilePath(std::string_view fileName);

/**
 * Hands every line of the file (split at "\n", a closing "\r" dropped) to `line` in file order.
 * A file that cannot be read logs "Unable to open file: " + path and gives no lines.
 */
void ReadLines(const std::string& path, FunctionRef<void(std::string_view)> line);

/** Splits at ";" with empty fields skipped. */
std::vector<std::string> SplitListFields(std::string_view line);

/** Name;Folder;Destination lines as rules keyed by Folder with entries (Name, Destination). */
ReshapeRuleList ReadReorderRules(const std::string& path, bool legacyActivated);

/** One rule for the root moving every top-level entry not listed in the file into `category`. */
ReshapeRuleList BuildUnlistedContentRule(const MCBTreeNode& root, const std::string& path,
                                         const std::string& category);

/** Folder;Destination;Prefix lines as rules keyed by Folder with entries (Destination, Prefix). */
ReshapeRuleList ReadRegroupAndRenameRules(const std::string& path);

/**
 * The start nodes of the random selection: the children of the root named on the lines that
 * name the top-level ancestor of `current`.
 */
std::vector<MCBTreeNode*> ReadRandomRestriction(const std::string& path, MCBTreeNode& root,
                                                MCBTreeNode& current);

/** Walks or makes the "/"-separated path (only its last piece a leaf) and marks the end dummy. */
MCBTreeNode* AddDummyItem(MCBTreeNode& root, std::string_view path);

/**
 * The reshaping of a freshly made tree, in order: dummy item, merge at the delimiter, reorder
 * file, unlisted content, regroup-and-rename file, node filter.
 * @thread message
 */
void ReshapeBrowserTree(MCBTreeNode& root, const BrowserTreeSettings& settings);
} // namespace Kestavo::JuceKestavoLib
