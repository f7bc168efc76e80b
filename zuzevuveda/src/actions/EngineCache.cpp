/*
 * Turns an "engine_cache" element into a settings object that is read through its getters. Create
 * reads the total limit, then the counts for each named instrument, then the transition and
 * loading options. An invalid count, instrument name or transition kind throws, so no partly
 * filled object is returned.
 */
#include "actions/EngineCache.h"

#include "CException.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "Params/ProcessorDescriptors.h"
#include "Utils/XMLUtils.h"

namespace Kestavo::ZuzevuvEda
{
using namespace JuceKestavoLib::DeclarativeUI;

namespace
{
// Returns the count unchanged when it is within the limit, so it can wrap a read directly: 64
// passes, 65 throws. The name passed in only serves the error text.
uint32_t CheckCount(uint32_t count, std::string_view what)
{
    if (count > EngineCache::kMaxInstances)
    {
        KESTAVO_THROW("engine_cache: " + std::string(what) + " " + std::to_string(count) +
                      " is more than " + std::to_string(EngineCache::kMaxInstances) + " instances");
    }
    return count;
}
} // namespace

std::unique_ptr<EngineCache> EngineCache::Create(const XmlNode* element, IActionController&,
                                                 SShared& shared)
{
    std::unique_ptr<EngineCache> cache(new EngineCache());
    const JuceKestavoLib::DoubleConstantMap* constants = &shared.GetDoubleConstants();
    cache->mTotalMaxCount =
        CheckCount(JuceKestavoLib::ReadRequiredNumberAttribute<uint32_t>(
                       "max_count", element, nullptr, "engine_cache", 4294967295u, constants),
                   "max_count");
    BuildArrayNodes(
        element, shared, "instrument",
        [&](const XmlNode* instrument)
        {
            const std::string name =
                ActionFileParsingHelper::ReadRequired(instrument, "name", shared);
            const ProcessorDescriptor& processor =
                ProcessorDescriptors::GetInstance().FindByName(name);
            // A negative index marks a name without a processor. It must be refused before it
            // becomes a key of mEntries.
            if (processor.mIndex < 0)
            {
                KESTAVO_THROW("Instrument name '" + name + "' not linked to an audio processor.");
            }
            // Creates the entry with its default counts, 0 and 4, or finds the one an earlier node
            // made for the same processor. As the entry's present counts serve as fallbacks below,
            // repeated nodes add up: min_count 2 in one and max_count 8 in the next give 2 and 8.
            EngineCacheEntry& entry = cache->mEntries[processor.mIndex];
            entry.mLowerCount = CheckCount(
                JuceKestavoLib::ReadOptionalNumberAttribute<uint32_t>(
                    "min_count", instrument, nullptr, entry.mLowerCount, 4294967295u, constants),
                "min_count");
            entry.mUpperCount = CheckCount(
                JuceKestavoLib::ReadOptionalNumberAttribute<uint32_t>(
                    "max_count", instrument, nullptr, entry.mUpperCount, 4294967295u, constants),
                "max_count");
        },
        BuildArrayOption::kNumericAsDouble);
    // transition_kind is looked at only when smooth_transition is on. Otherwise the kind stays
    // None, and even an unknown text goes unreported. When it is on and the attribute is absent,
    // "auto" applies.
    if (ActionFileParsingHelper::ReadBool(element, "smooth_transition", shared, false))
    {
        const XmlAttribute* kind = FindAttribute(element, "transition_kind");
        const std::string text = kind != nullptr ? JuceKestavoLib::AttributeText(kind) : "auto";
        if (text == "auto")
        {
            cache->mTransitionKind = PresetTransitionKind::Automatic;
        }
        else if (text == "switch_at_first_note")
        {
            cache->mTransitionKind = PresetTransitionKind::SwitchAtFirstNote;
        }
        else if (text == "play_both")
        {
            cache->mTransitionKind = PresetTransitionKind::PlayBoth;
        }
        else
        {
            KESTAVO_THROW("EngineCache: unknown preset transition kind: \"" + text + "\"");
        }
    }
    cache->mWaitForAsyncLoad =
        ActionFileParsingHelper::ReadBool(element, "wait_for_async_load", shared, false);
    return cache;
}
} // namespace Kestavo::ZuzevuvEda
