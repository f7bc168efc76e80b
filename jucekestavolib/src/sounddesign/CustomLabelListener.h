#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class GroupPresetToValidate;

/**
 * The label of one issue line of the Validation tab: it covers the line and takes its clicks.
 * A press selects the line's row in its group's list (by the modifier keys), a double click
 * loads the preset file at the issue's current path into the plug-in. @thread message
 */
class CustomLabelListener : public juce::Label
{
public:
    CustomLabelListener(GroupPresetToValidate* group, std::string currentPath, int row);

    /** The issue the line shows now (the list reuses its lines). */
    void SetIssue(std::string currentPath, int row);

    const std::string& GetCurrentPath() const { return mCurrentPath; }

    int GetRow() const { return mRow; }

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

private:
    GroupPresetToValidate* mGroup;
    std::string mCurrentPath;
    int mRow;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
