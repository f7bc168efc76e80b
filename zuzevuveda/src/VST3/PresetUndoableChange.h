#pragma once

#include "Preset/PresetData.h"
#include "VST3/IUndoSystem.h"
#include "VST3/IUndoTarget.h"

#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * A whole preset load: undone by loading the preset data from before it, redone by loading the
 * data it produced, both through the preset browser as a user's load would. @thread message
 */
class PresetUndoableChange : public UndoableChange
{
public:
    /** The two texts are kept for the browser's selection and not used by the change. */
    PresetUndoableChange(IUndoTarget& presetManager, bool wasModifiedBefore,
                         const JuceKestavoLib::PresetData& before,
                         const JuceKestavoLib::PresetData& after, int32_t part,
                         std::string presetNameBefore, std::string presetNameAfter,
                         const std::string& description, bool isModifiedAfter);

    /** Throw std::runtime_error without a preset browser controller. */
    bool Redo() override { return Load(mAfter, mPathAfter, mIsModifiedAfter); }

    bool Undo() override { return Load(mBefore, mPathBefore, mWasModifiedBefore); }

    /** The preset files the two sides are current under (empty: the place their identity
        names); a replay returns there, never to the temporary file it loads from. */
    void SetPresetPaths(std::string before, std::string after)
    {
        mPathBefore = std::move(before);
        mPathAfter = std::move(after);
    }

    const JuceKestavoLib::PresetData& GetBefore() const { return mBefore; }

    const JuceKestavoLib::PresetData& GetAfter() const { return mAfter; }

    /** "Preset Load : " + name, or "Preset Load (Part n) : " + the part's name. */
    static std::string Describe(const JuceKestavoLib::PresetData& after, int32_t part);

private:
    bool Load(const JuceKestavoLib::PresetData& data, const std::string& path, bool modified);

    IUndoTarget& mPresetManager;
    JuceKestavoLib::PresetData mBefore;
    JuceKestavoLib::PresetData mAfter;
    bool mWasModifiedBefore;
    bool mIsModifiedAfter;
    int32_t mPart;
    std::string mPresetNameBefore;
    std::string mPresetNameAfter;
    std::string mPathBefore;
    std::string mPathAfter;
};
} // namespace Kestavo::ZuzevuvEda
