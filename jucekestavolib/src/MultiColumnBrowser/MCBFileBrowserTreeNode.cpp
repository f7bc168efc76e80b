/*
 * Derives the text shown for a browser entry from its name, and its full path by walking up the
 * parents.
 */
#include "MultiColumnBrowser/MCBFileBrowserTreeNode.h"

namespace Kestavo::JuceKestavoLib
{
std::string FileBrowserDisplayName(const std::string& name)
{
    const size_t separator = name.find_last_of("/\\");
    std::string display = separator == std::string::npos ? name : name.substr(separator + 1);
    // The folder part is already cut, so only a dot in the last component counts:
    // "a.b/kick.v2.wav" gives "kick.v2".
    const size_t dot = display.rfind('.');
    if (dot != std::string::npos)
    {
        display.resize(dot);
    }
    return display;
}

std::string MCBFileBrowserTreeNode::GetDisplayName() const
{
    return FileBrowserDisplayName(std::string(GetName()));
}

std::string MCBFileBrowserTreeNode::GetFullPath(bool folderOnly) const
{
    const MCBTreeNode* parent = GetParent();
    if (parent == nullptr || IsRelocated())
    {
        return folderOnly ? std::string() : GetPath();
    }
    return parent->GetFullPath(false) + "/" + (folderOnly ? std::string() : GetPath());
}
} // namespace Kestavo::JuceKestavoLib
