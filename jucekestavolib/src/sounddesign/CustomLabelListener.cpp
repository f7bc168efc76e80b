/*
 * Forwards mouse presses on an issue line to the group that owns the list, which does the
 * selecting and loading; without a group the clicks do nothing.
 */
#include "sounddesign/CustomLabelListener.h"

#include "sounddesign/GroupPresetToValidate.h"

#include <utility>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
CustomLabelListener::CustomLabelListener(GroupPresetToValidate* group, std::string currentPath,
                                         int row)
    : mGroup(group)
    , mCurrentPath(std::move(currentPath))
    , mRow(row)
{
}

// Path and row must change together: a press uses the row, a double click the path.
void CustomLabelListener::SetIssue(std::string currentPath, int row)
{
    mCurrentPath = std::move(currentPath);
    mRow = row;
}

void CustomLabelListener::mouseDown(const juce::MouseEvent& event)
{
    if (mGroup != nullptr)
    {
        mGroup->SelectRow(mRow, event.mods);
    }
}

void CustomLabelListener::mouseDoubleClick(const juce::MouseEvent& /*event*/)
{
    if (mGroup != nullptr)
    {
        mGroup->LoadPreset(mCurrentPath);
    }
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
