/*
 * Turns one parameter edit into a step that can be replayed in either direction and described in
 * words. Undo and Redo both go through Apply and differ only in the value they hand it. The
 * description is built in the constructor and again after a merge, and it asks the target for
 * names and texts, so the target must be able to answer as soon as a change is created.
 */
#include "VST3/ParameterUndoableChange.h"

#include "VST3/ChangeSources.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr int32_t kUndoSource = 2; // replayed edits are never recorded again
}

ParameterUndoableChange::ParameterUndoableChange(ParamId id, ParamValue oldValue,
                                                 ParamValue newValue, IUndoTarget& target)
    : mParamId(id)
    , mOldValue(std::move(oldValue))
    , mNewValue(std::move(newValue))
    , mController(target)
{
    UpdateDescription();
}

bool ParameterUndoableChange::Apply(const ParamValue& value)
{
    mController.BeginEdit(kUndoSource, mParamId);
    mController.SetParamValue(kUndoSource, mParamId, value);
    mController.EndEdit(kUndoSource, mParamId);
    if (mController.HasPresetManager())
    {
        mController.MarkCurrentPresetModified();
    }
    return true;
}

bool ParameterUndoableChange::MergeWith(const UndoableChange& newer)
{
    const auto* change = dynamic_cast<const ParameterUndoableChange*>(&newer);
    if (change == nullptr || change->mParamId != mParamId)
    {
        return false;
    }
    // mOldValue stays as it was: 0.1 > 0.2 merged with 0.2 > 0.3 becomes 0.1 > 0.3, and a single
    // undo returns to 0.1.
    mNewValue = change->mNewValue;
    UpdateDescription();
    return true;
}

std::string ParameterUndoableChange::ValueText(float value) const
{
    const ParameterDescriptors& descriptor = mController.GetParamDescriptor(mParamId);
    const auto& names = descriptor.GetItemList().mTexts;
    if (descriptor.mIsList || !names.empty())
    {
        if (names.empty())
        {
            return {};
        }
        const auto count = static_cast<int64_t>(names.size());
        // With 4 names, 0.5 gives index 2, while 1.0 gives 4, which the clamp brings back to 3,
        // the last name.
        const auto index = std::clamp<int64_t>(
            static_cast<int64_t>(value * static_cast<float>(count)), 0, count - 1);
        return names[static_cast<size_t>(index)];
    }
    if (IsInternalParamId(mParamId))
    {
        // Six decimals in the C locale (hosts change the process locale), three kept.
        char buffer[64];
        const auto end =
            std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6).ptr;
        std::string text(buffer, end);
        // Drops digits instead of rounding: 0.9996 is printed as 0.999600 and becomes 0.999.
        text.resize(text.size() >= 3 ? text.size() - 3 : 0);
        return text;
    }
    std::string text = mController.GetHostParamText(mParamId, value);
    const std::string unit = mController.GetHostParamUnit(mParamId);
    if (!unit.empty())
    {
        text += " " + unit;
    }
    return text;
}

void ParameterUndoableChange::UpdateDescription()
{
    const std::string name = mController.GetParamName(mParamId);
    // ValueText takes a float, so a data value gets a description without old and new texts.
    if (mOldValue.IsData())
    {
        mDescription = name + " modified";
        return;
    }
    const float newValue = mNewValue.IsFloat() ? mNewValue.GetFloat() : 0.0f;
    mDescription = name + " : " + ValueText(mOldValue.GetFloat()) + " > " + ValueText(newValue);
}
} // namespace Kestavo::ZuzevuvEda
