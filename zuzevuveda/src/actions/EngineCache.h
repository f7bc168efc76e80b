#pragma once

#include "actions/ActionFileParsingHelper.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Kestavo::ZuzevuvEda
{
// How a preset change passes from one processor instance to the next.
enum class PresetTransitionKind : int32_t
{
    None = 0,
    SwitchAtFirstNote = 1,
    PlayBoth = 2,
    Automatic = 3,
};

// Instances of one processor kept ready: created in advance (lower) and kept at most (upper).
struct EngineCacheEntry
{
    uint32_t mLowerCount = 0;
    uint32_t mUpperCount = 4;
};

// "engine_cache": the settings of the processor host's engine cache, which keeps ready-made
// processor instances. It watches no parameter; the controller copies slot 0's settings into the
// processor host when processing is set up. @thread message
class EngineCache : public IParamAction
{
public:
    // Counts above this are refused: every instance is a whole engine with its reverb.
    static constexpr uint32_t kMaxInstances = 64;

    // "max_count" (required), "smooth_transition", "transition_kind", "wait_for_async_load";
    // "instrument" children with "name" (a processor of the description), "min_count",
    // "max_count".
    static std::unique_ptr<EngineCache> Create(const XmlNode* element,
                                               IActionController& controller, SShared& shared);

    void ParamChangedNotification(ParamId, const ParamValue&, int32_t) override {}

    // Processor index (in ProcessorDescriptors) to its counts.
    const std::unordered_map<int32_t, EngineCacheEntry>& GetEntries() const { return mEntries; }

    uint32_t GetTotalMaxCount() const { return mTotalMaxCount; }

    PresetTransitionKind GetTransitionKind() const { return mTransitionKind; }

    bool GetWaitForAsyncLoad() const { return mWaitForAsyncLoad; }

private:
    EngineCache() = default;

    std::unordered_map<int32_t, EngineCacheEntry> mEntries;
    uint32_t mTotalMaxCount = 0;
    PresetTransitionKind mTransitionKind = PresetTransitionKind::None;
    bool mWaitForAsyncLoad = false;
};
} // namespace Kestavo::ZuzevuvEda
