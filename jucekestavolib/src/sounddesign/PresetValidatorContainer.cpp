/*
 * Holds issue groups in a vertical column, in the order they were added. Clear detaches the
 * children before deleting them.
 */
#include "sounddesign/PresetValidatorContainer.h"

#include <utility>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
PresetValidatorContainer::~PresetValidatorContainer()
{
    Clear();
}

GroupPresetToValidate&
PresetValidatorContainer::AddGroup(std::unique_ptr<GroupPresetToValidate> group)
{
    addAndMakeVisible(*group);
    mGroups.push_back(std::move(group));
    return *mGroups.back();
}

void PresetValidatorContainer::Clear()
{
    removeAllChildren();
    mGroups.clear();
}

// Heights are kept, so groups must have theirs beforehand: 40 and 60 give tops 0 and 40, and 100
// is returned.
int PresetValidatorContainer::StackGroups(int width)
{
    int y = 0;
    for (const std::unique_ptr<GroupPresetToValidate>& group : mGroups)
    {
        group->setBounds(0, y, width, group->getHeight());
        y += group->getHeight();
    }
    return y;
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
