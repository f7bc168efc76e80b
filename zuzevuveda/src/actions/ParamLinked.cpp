/*
 * Couples a group of parameters so that a change of one is copied or mirrored to the others.
 * Create checks every member against the rules for slots, reversal and masters, and registers
 * listeners only after all checks have passed. The change handler first drops nested echoes and
 * members not allowed to drive, then treats preset loads, then the link switch, and last passes
 * the value on. mBusyId marks the change in progress and mActive tells whether the coupling is on.
 */
#include "actions/ParamLinked.h"

#include "CException.h"
#include "Preset/IPresetManager.h"
#include "Utils/XMLUtils.h"

#include <algorithm>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// A missing attribute counts as false. The text is read directly, without the file's constants,
// unlike attributes read through ActionFileParsingHelper::ReadBool, which is given them.
bool ReadLiteralBool(const XmlNode* element, std::string_view name)
{
    const XmlAttribute* attribute = FindAttribute(element, name);
    return attribute != nullptr && GetAttributeAsBool(attribute, name);
}

// Marks one id as busy for the lifetime of the scope. The destructor clears the mark on each way
// out of the handler, early returns and exceptions included; a mark left behind would block the
// changes of all other members.
struct BusyScope
{
    BusyScope(ParamId& busy, ParamId id)
        : mBusy(busy)
    {
        mBusy = id;
    }

    ~BusyScope() { mBusy = kNoParamId; }

    ParamId& mBusy;
};
} // namespace

std::unique_ptr<ParamLinked> ParamLinked::Create(const XmlNode* element, std::string_view,
                                                 const ParamIdResolver& resolver,
                                                 IActionController& controller, SShared& shared)
{
    // Tested before anything is created or registered, so a null result leaves no trace in the
    // controller.
    if (ReadLiteralBool(element, "calvenor"))
    {
        return nullptr;
    }
    std::unique_ptr<ParamLinked> linked(new ParamLinked(controller));
    if (const XmlAttribute* link = FindAttribute(element, "link"))
    {
        linked->mLinkId = resolver(shared.SubstituteConstants(JuceKestavoLib::AttributeText(link)));
        if (controller.GetParamDescriptor(linked->mLinkId).mDefaultValue.IsData())
        {
            KESTAVO_THROW("[ParamLinked] Link param must be a float param");
        }
    }
    linked->mOneWay = ActionFileParsingHelper::ReadBool(element, "unidirectional", shared, false);
    for (const XmlNode* child = element->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string_view tag(child->name(), child->name_size());
        if (tag != "param")
        {
            KESTAVO_THROW("[ParamLinked] Unknown node " + std::string(tag));
        }
        LinkMember member;
        member.mId = ActionFileParsingHelper::ReadParamId(child, "name", resolver, shared);
        member.mReverse = ReadLiteralBool(child, "reverse");
        member.mMaster = ReadLiteralBool(child, "master");
        const uint32_t slot = GetSlotOfParamId(member.mId);
        // Slot 0 is open to internal parameters only, while ids of slot 1 and above pass this
        // test.
        if (slot == 0 && !IsInternalParamId(member.mId))
        {
            KESTAVO_THROW("ParamLinked must be used with internal parameters only");
        }
        if (slot >= 1 && member.mReverse)
        {
            const ParameterDescriptors& descriptor = controller.GetParamDescriptor(member.mId);
            if (descriptor.mTransmission != ParamTransmission::NotTransmitted)
            {
                KESTAVO_THROW("Reversed ParamLinked must be used with vst non transmitted to "
                              "processor only");
            }
            if ((descriptor.mVstFlags & VstParamFlags::kCanAutomate) != 0)
            {
                KESTAVO_THROW("Reversed ParamLinked must be used with vst non automatable only");
            }
            // Only members already read are searched, and the current one is added further down. A
            // master must therefore stand before the reversed parameter in the file, and a
            // reversed parameter cannot serve as its own master.
            const auto master =
                std::find_if(linked->mMembers.begin(), linked->mMembers.end(),
                             [](const LinkMember& earlier) { return earlier.mMaster; });
            if (master == linked->mMembers.end())
            {
                KESTAVO_THROW("Reversed ParamLinked must be associated with a master parameter");
            }
            controller.SetLinkedMasterParamId(member.mId, master->mId);
        }
        // Switching the link on writes the first member's value to all members without mirroring,
        // which would put a reversed member on the wrong side.
        if (member.mReverse && linked->mLinkId != kNoParamId)
        {
            KESTAVO_THROW("[ParamLinked] reverse and link_param does not work well together");
        }
        linked->mMembers.push_back(member);
    }
    // The link branch of the change handler calls front(), which needs at least one member.
    if (linked->mMembers.empty())
    {
        KESTAVO_THROW("[ParamLinked] Found no parameters to link ");
    }
    if (FindAttribute(element, "link") != nullptr)
    {
        controller.AddParamListener(linked->mLinkId, linked.get());
    }
    for (const LinkMember& member : linked->mMembers)
    {
        controller.AddParamListener(member.mId, linked.get());
    }
    // Without a link the group is coupled from the start. With one it stays uncoupled until the
    // link parameter reports a value above 0.
    linked->mActive = FindAttribute(element, "link") == nullptr;
    return linked;
}

ParamLinked::ParamLinked(IActionController& controller)
    : mController(controller)
{
}

const ParamLinked::LinkMember* ParamLinked::FindMember(ParamId id) const
{
    const auto found = std::find_if(mMembers.begin(), mMembers.end(),
                                    [id](const LinkMember& member) { return member.mId == id; });
    // Points into mMembers, which is filled in Create and not changed by the handler.
    return found != mMembers.end() ? &*found : nullptr;
}

void ParamLinked::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source)
{
    // While a change is passed on, the writes to other members come back here with their own ids
    // and stop at this test. A report for the busy id itself still goes through.
    if (mBusyId != kNoParamId && mBusyId != id)
    {
        return;
    }
    if (mOneWay)
    {
        // The link parameter passes this test when it is not a member, since FindMember then
        // returns null; the switch thus works in one-way mode too.
        if (const LinkMember* member = FindMember(id); member != nullptr && !member->mMaster)
        {
            return;
        }
    }
    const BusyScope busy(mBusyId, id);
    const float x = value.GetFloat();
    JuceKestavoLib::IPresetManager* presets = mController.GetPresetManager();
    if (presets != nullptr && presets->IsLoadingPreset())
    {
        // During a preset load the switch is only recorded. The members are not aligned, as the
        // preset brings their values itself, and a later report of the same state is no longer
        // seen as a switch.
        if (id == mLinkId)
        {
            mActive = x > 0.0f;
        }
        const bool masterChanged = std::any_of(mMembers.begin(), mMembers.end(),
                                               [id](const LinkMember& member)
                                               { return member.mId == id && member.mMaster; });
        if (!masterChanged)
        {
            return;
        }
    }
    if (id == mLinkId)
    {
        const bool on = x > 0.0f;
        // Only a real switch realigns the group; moving the link from 0.6 to 0.9 leaves the
        // members alone.
        if (on == mActive)
        {
            return;
        }
        mActive = on;
        if (on)
        {
            // Read before the loop so that all members get the same value, whatever the writes set
            // off. The first member is written too, with its own value.
            const ParamValue first(mController.GetParamValue(mMembers.front().mId));
            for (const LinkMember& member : mMembers)
            {
                mController.BeginEdit(ActionSource::kActionWrite, member.mId);
                mController.SetParamValue(source, member.mId, first);
                mController.EndEdit(ActionSource::kActionWrite, member.mId);
            }
        }
        return;
    }
    if (!mActive)
    {
        return;
    }
    bool reverse = false;
    for (const LinkMember& member : mMembers)
    {
        if (member.mId == id)
        {
            reverse = member.mReverse;
        }
    }
    // Bulk changes such as preset loads, state restores, mapping updates and editor building are
    // not user moves, so their writes go out without edit brackets.
    const bool gesture =
        !mController.IsPresetLoading() && !mController.IsRestoringState() &&
        source != ActionSource::kPresetLike && source != ActionSource::kPresetLock &&
        source != ActionSource::kMappingManager && !mController.IsAnySlotBuildingEditor();
    for (const LinkMember& member : mMembers)
    {
        if (member.mId == id)
        {
            continue;
        }
        if (gesture)
        {
            mController.BeginEdit(ActionSource::kActionWrite, member.mId);
        }
        // Equal flags copy the value, different flags mirror it. For x = 0.3 a plain member
        // changing a reversed one writes 0.7, and a reversed member changing another reversed one
        // writes 0.3.
        const float target = member.mReverse == reverse ? x : 1.0f - x;
        // The original source is handed on, so listeners of the other members see who began the
        // change and not this group.
        mController.SetParamValueIfChanged(source, member.mId, ParamValue(target));
        if (gesture)
        {
            mController.EndEdit(ActionSource::kActionWrite, member.mId);
        }
    }
}
} // namespace Kestavo::ZuzevuvEda
