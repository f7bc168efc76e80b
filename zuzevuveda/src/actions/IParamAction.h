#pragma once

#include "Params/IParamListener.h"
#include "Params/ParamIds.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Kestavo::ZuzevuvEda
{
// A parameter behaviour declared in an actions file. It attaches to the parameters it watches
// when it is created and leaves them when it is destroyed (the listener base does that).
// Notifications come on the thread that applied the change: the message thread, or the preset
// loader's thread during a load; never the audio thread. @thread message
class IParamAction : public IParamListener
{
};

// The id of no parameter: what a resolver answers for an unknown name. It must never be attached.
inline constexpr ParamId kNoParamId = 0xFFFFFFFFu;

// The id of a parameter name in the slot whose actions are built (local id + slot * 1000000; the
// top bit marks an internal parameter), or kNoParamId.
using ParamIdResolver = std::function<ParamId(const std::string& name)>;

// Source ids that travel with every parameter change. Ids from kFirstActionSourceId on belong to
// actions that must recognise their own writes (IActionController::TakeNextSourceId).
namespace ActionSource
{
// A source that several actions treat like a preset load.
inline constexpr int32_t kPresetLike = 1;
// The writes and edit gestures of several actions.
inline constexpr int32_t kActionWrite = 2;
// Values that come from the engine.
inline constexpr int32_t kEngine = 3;
// The values the preset parameters lock writes back.
inline constexpr int32_t kPresetLock = 4;
// Changes the parameter splitter ignores backwards (5) or altogether (6).
inline constexpr int32_t kSplitterIgnoredBackward = 5;
inline constexpr int32_t kSplitterIgnored = 6;
// The parameter mapping manager.
inline constexpr int32_t kMappingManager = 8;
// The controller's counter starts here.
inline constexpr int32_t kFirstActionSourceId = 13;
} // namespace ActionSource
} // namespace Kestavo::ZuzevuvEda
