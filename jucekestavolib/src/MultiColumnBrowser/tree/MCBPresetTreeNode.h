#pragma once

#include "MCBTreeNode.h"

namespace Kestavo::JuceKestavoLib
{
struct PresetDataId;

/** A preset of the catalogue as a leaf of the toolbar browser: name and path are the preset's
    name, at depth 1. The entry belongs to the browser controller and outlives the tree. */
class MCBPresetTreeNode : public MCBTreeNode
{
public:
    MCBPresetTreeNode(std::string name, const PresetDataId* preset)
        : MCBTreeNode(std::move(name), true)
        , mPreset(preset)
    {
        SetDepth(1);
    }

    const PresetDataId* GetPreset() const { return mPreset; }

private:
    const PresetDataId* mPreset;
};
} // namespace Kestavo::JuceKestavoLib
