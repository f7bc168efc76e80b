/*
 * Undoes or redoes a preset load by loading a stored copy of the preset data again. Load writes
 * that copy to a temporary file, hands the file to the preset manager together with the path the
 * preset is to be current under, then deletes it. The description is fixed at construction, from
 * the caller's text or from Describe.
 */
#include "VST3/PresetUndoableChange.h"

#include <stdexcept>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
PresetUndoableChange::PresetUndoableChange(IUndoTarget& presetManager, bool wasModifiedBefore,
                                           const JuceKestavoLib::PresetData& before,
                                           const JuceKestavoLib::PresetData& after, int32_t part,
                                           std::string presetNameBefore,
                                           std::string presetNameAfter,
                                           const std::string& description, bool isModifiedAfter)
    : mPresetManager(presetManager)
    , mBefore(before)
    , mAfter(after)
    , mWasModifiedBefore(wasModifiedBefore)
    , mIsModifiedAfter(isModifiedAfter)
    , mPart(part)
    , mPresetNameBefore(std::move(presetNameBefore))
    , mPresetNameAfter(std::move(presetNameAfter))
{
    mDescription = description.empty() ? Describe(mAfter, mPart) : description;
}

std::string PresetUndoableChange::Describe(const JuceKestavoLib::PresetData& after, int32_t part)
{
    if (part != 0)
    {
        // Parts count from 1 and children from 0, so part 2 reads children[1]. A negative part or
        // one past the last child gives an empty name instead of an out-of-range read.
        const auto index = static_cast<size_t>(part - 1);
        const std::string name =
            part > 0 && index < after.children.size() ? after.children[index].name : std::string();
        return "Preset Load (Part " + std::to_string(part) + ") : " + name;
    }
    return "Preset Load : " + after.id.name;
}

bool PresetUndoableChange::Load(const JuceKestavoLib::PresetData& data, const std::string& path,
                                bool modified)
{
    const std::string temporary = mPresetManager.WriteTemporaryPresetFile(data);
    if (!mPresetManager.HasBrowserController())
    {
        // The file is already written here, so each way out of this method has to delete it, the
        // throwing ones included.
        mPresetManager.DeleteTemporaryPresetFile();
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    try
    {
        mPresetManager.LoadPresetFromPath(temporary, path);
    }
    catch (...)
    {
        mPresetManager.DeleteTemporaryPresetFile();
        throw;
    }
    mPresetManager.DeleteTemporaryPresetFile();
    // Runs after the load, because the flag belongs to the preset that the load has just made
    // current.
    if (modified)
    {
        mPresetManager.MarkCurrentPresetModified();
    }
    return true;
}
} // namespace Kestavo::ZuzevuvEda
