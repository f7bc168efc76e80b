/*
 * Makes a set of linked parameters follow one leader parameter. Create reads the XML element and
 * builds the list of parameter ids; afterwards two slots drive the object: SetStatus chooses the
 * leader and links or unlinks followers by position, and LeaderChanged carries each new leader
 * value to the followers. Both share the last leader value, mReference, and a map of linked ids to
 * their distance from it. UpdateViewFromModel refreshes that distance when a follower's own value
 * changes. Followers are either written directly or announced through a signal, depending on the
 * mode.
 */
#include "actions/LinkedComponentParamDispatcher.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "actions/ActionHelpers.h"

#include <algorithm>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kMissing = "[LINKED COMPONENT PARAM DISPATCHER] Missing attribute ";

// Throws when the attribute is absent, so callers can use the result without a null check.
const XmlAttribute* RequiredLinkAttribute(const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    if (attribute == nullptr)
    {
        KESTAVO_THROW(kMissing + std::string(name));
    }
    return attribute;
}
} // namespace

LinkedComponentParamDispatcher::LinkedComponentParamDispatcher(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<int32_t>& ids, bool signalMode, bool absoluteLink, bool keepDifference)
    : ISmartComponentListener(name)
    , IViewControlled(generator, ids, nullptr)
    , mKeepDifference(keepDifference)
    , mSignalMode(signalMode)
    , mAbsoluteLink(absoluteLink)
{
    RegisterSignal("lcpd_updateparam", &mUpdateParam);
    RegisterSlot<void(int, int)>("LinkedComponentParamDispatcherStatus",
                                 [this](int position, int status) { SetStatus(position, status); });
    RegisterSlot<void(int, float)>("lcpdParamChanged",
                                   [this](int id, float value) { LeaderChanged(id, value); });
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
LinkedComponentParamDispatcher::Create(const XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    // Only the exact text "signal" selects signal mode; a missing attribute or any other text
    // means direct writes.
    const XmlAttribute* mode = FindAttribute(node, "update-mode");
    const bool signalMode = mode != nullptr && AttributeText(mode) == "signal";
    const std::string prefix =
        shared.ResolveConstant(AttributeText(RequiredLinkAttribute(node, "param_prefix")));
    const XmlAttribute* suffixAttribute = FindAttribute(node, "param_suffix");
    const std::string suffix =
        suffixAttribute != nullptr ? shared.ResolveConstant(AttributeText(suffixAttribute)) : "";
    const XmlAttribute* countAttribute = RequiredLinkAttribute(node, "params_count");
    const double count = Detail::EvaluateAttribute(countAttribute, &shared.GetDoubleConstants());
    // Written as a negated comparison so that NaN is refused too. The check must precede the
    // integer cast, which is undefined for values out of range.
    if (!(count >= 1.0) || count > static_cast<double>(kMaxParams))
    {
        KESTAVO_THROW("[LINKED COMPONENT PARAM DISPATCHER] " + name + ": params_count " +
                      AttributeText(countAttribute) + " outside 1 .. " +
                      std::to_string(kMaxParams));
    }
    std::vector<int32_t> ids;
    // Fractions are cut off: 2.9 gives two parameters.
    const auto last = static_cast<int32_t>(count);
    // Names are numbered from 1, so prefix "p", suffix "x" and count 2 look up "p1x" and "p2x".
    for (int32_t j = 1; j <= last; ++j)
    {
        bool internal = false;
        const uint32_t id =
            shared.GetParamIdFromName(name, prefix + std::to_string(j) + suffix, internal);
        ids.push_back(static_cast<int32_t>(id));
    }
    return std::make_unique<LinkedComponentParamDispatcher>(
        name, shared.GetParameterControllerGenerator(), ids, signalMode,
        ActionHelpers::IsOne(node, "absolute_link", shared),
        ActionHelpers::IsOne(node, "keep_diff", shared));
}

float LinkedComponentParamDispatcher::ValueOf(int32_t id)
{
    return GetController(id).GetValue();
}

// An unlinked id gives 0, the same as a follower level with the leader.
float LinkedComponentParamDispatcher::GetDifference(int32_t id) const
{
    const auto found = mLinked.find(id);
    return found != mLinked.end() ? found->second : 0.0f;
}

void LinkedComponentParamDispatcher::SetStatus(int position, int status)
{
    // The negative test comes before the cast, which would turn -1 into a huge index, and the
    // range test before GetEntry.
    if (position < 0 || static_cast<size_t>(position) >= GetEntryCount() ||
        GetEntry(static_cast<size_t>(position)).mController == nullptr)
    {
        CLog::Log("gui", LogLevel::Error, "[LINKED COMPONENT PARAM DISPATCHER] ", GetListenerName(),
                  ": no parameter at position ", position);
        return;
    }
    const int32_t id = GetEntry(static_cast<size_t>(position)).mParamId;
    switch (status)
    {
        case 0:
            mLinked.erase(id);
            break;
        case 1:
            // Linking an already linked parameter keeps its stored difference, as try_emplace
            // leaves existing entries alone.
            mLinked.try_emplace(id, mReference - ValueOf(id));
            break;
        case 3:
            mLeader = id;
            mReference = ValueOf(id);
            // The leader must not follow itself, so any link it had is dropped.
            mLinked.erase(id);
            break;
        default:
            break;
    }
}

void LinkedComponentParamDispatcher::LeaderChanged(int id, float value)
{
    if (!mLeader || id != *mLeader)
    {
        return;
    }
    // Must be computed before mReference is overwritten. A reference of -1 means no earlier value,
    // so followers do not shift on that first change.
    const float change = mReference == -1.0f ? 0.0f : value - mReference;
    mReference = value;
    // Written targets come back through UpdateViewFromModel only when notified, and the writes
    // here are not: the stored differences stay as they were.
    for (const auto& [linked, difference] : mLinked)
    {
        const float current = ValueOf(linked);
        float target = current + change;
        if (mAbsoluteLink)
        {
            target = value;
        }
        else if (mKeepDifference)
        {
            // mReference is already the new value here. With reference 0.5 and a follower at 0.3
            // the difference is 0.2; a leader at 0.1 gives -0.1, clamped to 0, and back at 0.5 the
            // follower returns to 0.3. Adding the change instead would end at 0.4.
            target = mReference - difference;
        }
        target = std::clamp(target, 0.0f, 1.0f);
        // Followers already at the target, for instance held at a limit by the clamp, cause no
        // signal or write.
        if (target == current)
        {
            continue;
        }
        if (mSignalMode)
        {
            mUpdateParam(linked, target);
        }
        else
        {
            SetValue(linked, target, false);
        }
    }
}

void LinkedComponentParamDispatcher::UpdateViewFromModel(int32_t id)
{
    const auto found = mLinked.find(id);
    if (found != mLinked.end())
    {
        // A follower moved to 0.4 while the reference is 0.5 now keeps a difference of 0.1. Ids
        // that are not linked are ignored.
        found->second = mReference - ValueOf(id);
    }
}
} // namespace Kestavo::JuceKestavoLib
