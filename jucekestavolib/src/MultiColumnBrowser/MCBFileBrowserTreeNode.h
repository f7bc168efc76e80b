#pragma once

#include "MultiColumnBrowser/tree/MCBTreeNode.h"

#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A file or folder of the file browser's tree. A relocated node (the root, the entries of the
 * first column that come from a root folder, the user folders) holds its absolute path; the
 * others hold their own name and get their full path from their parent, joined with "/".
 * @thread message
 */
class MCBFileBrowserTreeNode : public MCBTreeNode
{
public:
    MCBFileBrowserTreeNode(std::string name, std::string path, bool isLeaf)
        : MCBTreeNode(std::move(name), std::move(path), isLeaf)
    {
    }

    /** The name without anything up to its last "/" or "\" and without its last "." and what
        follows ("" for ".hidden"). */
    std::string GetDisplayName() const override;

    /** Relocated or parentless: the own path ("" with folderOnly). Otherwise the parent's full
        path, "/", and the own path (nothing with folderOnly). */
    std::string GetFullPath(bool folderOnly = false) const override;

    /** Set on a folder that the user added, and inherited by everything below it. */
    bool mIsUserFolder = false;
};

/** The display name rule of the file browser on any text. */
std::string FileBrowserDisplayName(const std::string& name);
} // namespace Kestavo::JuceKestavoLib
