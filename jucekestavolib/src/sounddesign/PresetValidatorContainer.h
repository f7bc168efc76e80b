#pragma once

#include "sounddesign/GroupPresetToValidate.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
/**
 * The column of issue groups of one list (warnings or errors) that the Validation tab shows in
 * a viewport; owns its groups. @thread message
 */
class PresetValidatorContainer : public juce::Component
{
public:
    PresetValidatorContainer() = default;
    ~PresetValidatorContainer() override;

    /** Takes the group as a visible child. */
    GroupPresetToValidate& AddGroup(std::unique_ptr<GroupPresetToValidate> group);

    /** Deletes every group. */
    void Clear();

    bool HasGroups() const { return !mGroups.empty(); }

    const std::vector<std::unique_ptr<GroupPresetToValidate>>& GetGroups() const { return mGroups; }

    /** The groups one below the other from the top, `width` wide; the sum of their heights. */
    int StackGroups(int width);

private:
    std::vector<std::unique_ptr<GroupPresetToValidate>> mGroups;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
