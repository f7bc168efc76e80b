/*
 * Reads a preset group from XML and then reacts to changes of its selector, its lock and the
 * grouped parameters. Create gathers the ids and value lists, registers the action with the
 * controller and checks the lists against the selector's item count. From then on
 * ParamChangedNotification either captures the group's current values into mCustomValues or writes
 * a stored list back through the controller. mRecalling separates the two directions: while a list
 * is being written, changes of grouped parameters are not taken for edits.
 */
#include "actions/CustomablePresetParam.h"

#include "CException.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "math/ArithmeticExpression.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::ZuzevuvEda
{
using namespace JuceKestavoLib::DeclarativeUI;

namespace
{
constexpr uint32_t kCustomableWalk = BuildArrayOption::kNumericAsDouble;

// The last child of that name counts; none or an unknown name in the last gives kNoParamId.
ParamId ReadLastParam(const XmlNode* element, std::string_view tag, const ParamIdResolver& resolver,
                      SShared& shared)
{
    ParamId id = kNoParamId;
    BuildArrayNodes(
        element, shared, tag,
        [&](const XmlNode* child)
        { id = ActionFileParsingHelper::ReadParamId(child, "name", resolver, shared); },
        kCustomableWalk);
    return id;
}

std::vector<float> ReadPresetEntries(const XmlNode* preset, SShared& shared)
{
    // A "values" attribute takes precedence, and "value" children are then not read. Constants are
    // substituted before the split, so one constant may supply several comma-separated entries:
    // "0,0.5,1" gives three.
    std::vector<float> entries;
    if (const XmlAttribute* values = FindAttribute(preset, "values"))
    {
        std::vector<std::string> pieces;
        SplitString(shared.SubstituteConstants(JuceKestavoLib::AttributeText(values)), pieces, ",");
        for (const std::string& piece : pieces)
        {
            entries.push_back(static_cast<float>(
                ArithmeticExpression::Evaluate(piece, shared.GetDoubleConstants())));
        }
        return entries;
    }
    BuildArrayNodes(
        preset, shared, "value",
        [&](const XmlNode* value)
        {
            entries.push_back(JuceKestavoLib::ReadRequiredNumberAttribute<float>(
                "value", value, nullptr, "", std::numeric_limits<float>::max(),
                &shared.GetDoubleConstants()));
        },
        kCustomableWalk);
    return entries;
}

// Holds the flag true for one block and clears it on each way out, including an early return or an
// exception from a controller call.
struct RecallingScope
{
    explicit RecallingScope(bool& flag)
        : mFlag(flag)
    {
        mFlag = true;
    }

    ~RecallingScope() { mFlag = false; }

    bool& mFlag;
};
} // namespace

std::unique_ptr<CustomablePresetParam>
CustomablePresetParam::Create(const XmlNode* element, const ParamIdResolver& resolver,
                              IActionController& controller, SShared& shared)
{
    std::unique_ptr<CustomablePresetParam> action(new CustomablePresetParam(controller));
    action->mNoRecall = ActionFileParsingHelper::ReadBool(element, "no-recall", shared, false);
    action->mSelectorId = ReadLastParam(element, "preset_param", resolver, shared);
    if (action->mSelectorId == kNoParamId)
    {
        KESTAVO_THROW("[CustomablePresetParam] should declare one preset_param node");
    }
    // Each walk takes one tag, so the group is complete before the presets are read, wherever the
    // nodes stand in the element. The order of the "param" nodes decides which entry of a preset
    // goes to which parameter.
    BuildArrayNodes(
        element, shared, "param",
        [&](const XmlNode* child)
        {
            const std::string name = ActionFileParsingHelper::ReadRequired(child, "name", shared);
            const ParamId id = resolver(name);
            if (id == kNoParamId)
            {
                KESTAVO_THROW("[CustomablePresetParam] unknown param: " + name);
            }
            action->mGroupedIds.push_back(id);
        },
        kCustomableWalk);
    action->mLockId = ReadLastParam(element, "lock_param", resolver, shared);
    BuildArrayNodes(
        element, shared, "preset",
        [&](const XmlNode* preset)
        {
            std::vector<float> entries = ReadPresetEntries(preset, shared);
            // Recall indexes a preset by position in mGroupedIds, so both lists must have the same
            // length: three "param" nodes need exactly three values in each preset.
            if (entries.size() != action->mGroupedIds.size())
            {
                KESTAVO_THROW("[CustomablePresetParam] not enough or too many values given in "
                              "preset node according to the number of affected parameter given");
            }
            action->mPresets.push_back(std::move(entries));
        },
        kCustomableWalk);

    for (const ParamId id : action->mGroupedIds)
    {
        controller.AddParamListener(id, action.get());
    }
    controller.AddParamListener(action->mSelectorId, action.get());
    // The lock is optional: without a "lock_param" node, or with a name the resolver does not
    // know, mLocked stays false.
    if (action->mLockId != kNoParamId)
    {
        controller.AddParamListener(action->mLockId, action.get());
    }

    const ParameterDescriptors& selector = controller.GetParamDescriptor(action->mSelectorId);
    if (!selector.mIsList)
    {
        KESTAVO_THROW("[CustomablePresetParam] preset param must be discrete");
    }
    action->mPositionCount = selector.GetItemList().GetCount();
    // The last selector position needs no preset, so a selector with 4 items needs at least 3.
    // Surplus presets are accepted but not reached. With an empty item list the subtraction wraps
    // to a huge number, so that selector is refused here too.
    if (static_cast<uint64_t>(action->mPresets.size()) <
        static_cast<uint64_t>(action->mPositionCount) - 1u)
    {
        KESTAVO_THROW("[CustomablePresetParam] not enough preset nodes were given");
    }
    // Until the first capture, the custom position recalls zeros.
    action->mCustomValues.assign(action->mGroupedIds.size(), 0.0f);
    action->mClearOnPresetLoading = ActionFileParsingHelper::ReadBool(
        element, "clear-recall-values-on-preset-loading", shared, false);
    return action;
}

CustomablePresetParam::CustomablePresetParam(IActionController& controller)
    : mController(controller)
{
}

// Takes the present state of the group as the custom values, or zeros when
// clear-recall-values-on-preset-loading is set.
void CustomablePresetParam::UpdateCustomValues()
{
    for (size_t i = 0; i < mGroupedIds.size(); ++i)
    {
        mCustomValues[i] = mClearOnPresetLoading ? 0.0f : mController.GetParamValue(mGroupedIds[i]);
    }
}

uint32_t CustomablePresetParam::SelectorPosition() const
{
    return ActionFileParsingHelper::ItemIndex(mController.GetParamValue(mSelectorId),
                                              mPositionCount);
}

void CustomablePresetParam::ParamChangedNotification(ParamId id, const ParamValue&, int32_t source)
{
    // The lock is refreshed before the early returns below, so a lock value that arrives with a
    // preset load or a state restore also takes effect.
    if (id == mLockId)
    {
        mLocked = mController.GetParamValue(mLockId) >= 0.5f;
    }
    // These changes do not come from a hand edit: the group is only captured, and neither the
    // parameters nor the selector are written, so the values being loaded stay as they are.
    if (mController.IsPresetLoading() || mController.IsRestoringState() ||
        source == ActionSource::kPresetLike || source == ActionSource::kPresetLock ||
        mController.IsAnySlotBuildingEditor())
    {
        UpdateCustomValues();
        return;
    }
    // While history is applied, nothing is captured or recalled.
    if (mController.IsApplyingHistory())
    {
        return;
    }
    if (id == mSelectorId)
    {
        const uint32_t position = SelectorPosition();
        // Must be set before the writes below: each may notify this action again for a grouped
        // parameter, which would otherwise overwrite mCustomValues halfway through and move the
        // selector to its last position.
        const RecallingScope recalling(mRecalling);
        if (mLocked)
        {
            return;
        }
        // With 4 positions, 0 to 2 recall mPresets[0] to mPresets[2], and 3 recalls the custom
        // values. With no-recall set, position 3 leaves the group untouched.
        if (position + 1 == mPositionCount)
        {
            if (!mNoRecall)
            {
                for (size_t i = 0; i < mGroupedIds.size(); ++i)
                {
                    mController.SetParamValue(source, mGroupedIds[i], ParamValue(mCustomValues[i]));
                }
            }
        }
        else if (position < mPresets.size())
        {
            const std::vector<float>& preset = mPresets[position];
            for (size_t i = 0; i < mGroupedIds.size(); ++i)
            {
                mController.SetParamValue(source, mGroupedIds[i], ParamValue(preset[i]));
            }
        }
        return;
    }
    if (mRecalling || std::find(mGroupedIds.begin(), mGroupedIds.end(), id) == mGroupedIds.end())
    {
        return;
    }
    // An edit of one parameter captures the whole group, so a later recall restores the values
    // that stood together at that moment.
    if (!mNoRecall)
    {
        for (size_t i = 0; i < mGroupedIds.size(); ++i)
        {
            mCustomValues[i] = mController.GetParamValue(mGroupedIds[i]);
        }
    }
    // A normalized 1.0 is the last position. The capture above has to come first: the selector
    // change can recall mCustomValues at once, which then writes back the values already in place.
    if (SelectorPosition() + 1 != mPositionCount)
    {
        mController.SetParamValue(source, mSelectorId, ParamValue(1.0f));
    }
}
} // namespace Kestavo::ZuzevuvEda
