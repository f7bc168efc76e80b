#include "Midi/MidiConfigManager.h"
#include "Midi/MidiLog.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The controller index, or -1, without logging (the audio thread may not log). */
int32_t QuietControllerIndex(int32_t cc, int32_t channel) noexcept
{
    if (cc < 0 || cc >= MidiAssignmentConfig::kNbControllersPerChannel || channel < 0 ||
        channel >= MidiAssignmentConfig::kNbChannels)
    {
        return -1;
    }
    return cc + MidiAssignmentConfig::kNbControllersPerChannel * channel;
}

void ReportOutOfRange(const char* condition, const char* description, int line)
{
    CLog::Log("internal", LogLevel::Error, description);
    CLog::Assert(condition, line, __FILE_NAME__);
}
} // namespace

int32_t MidiConfigManager::ControllerIndex(int32_t cc, int32_t channel)
{
    bool valid = true;
    if (!(cc >= 0 && cc < MidiAssignmentConfig::kNbControllersPerChannel))
    {
        ReportOutOfRange("inMidiCC < MidiAssignmentConfig::kNbControllersPerChannel",
                         "out of range CC", __LINE__);
        valid = false;
    }
    if (!(channel >= 0 && channel < MidiAssignmentConfig::kNbChannels))
    {
        ReportOutOfRange("channel < MidiAssignmentConfig::kNbChannels", "out of range channel",
                         __LINE__);
        valid = false;
    }
    return valid ? cc + MidiAssignmentConfig::kNbControllersPerChannel * channel : -1;
}

std::vector<MidiControllerChannel>
MidiConfigManager::GetControllersForParameter(int32_t paramId, bool fallbackSet,
                                              bool onlyNonExclusive) const
{
    const MidiAssignmentConfig& config = fallbackSet ? mCurrentFallbackConfig : mCurrentConfig;
    std::vector<MidiControllerChannel> controllers;
    auto [begin, end] = config.GetControllersByParam().equal_range(paramId);
    for (auto it = begin; it != end; ++it)
    {
        const ControllerRef& ref = it->second;
        if (ref.kind != ControllerKind::CC)
        {
            continue;
        }
        if (onlyNonExclusive && !config.IsCCNonExclusive(ref.number, ref.channel))
        {
            continue;
        }
        controllers.push_back({ref.number, ref.channel});
    }
    return controllers;
}

bool MidiConfigManager::SetMIDICCAssigned(int32_t paramId, int32_t cc, int32_t channel,
                                          bool fallbackSet, bool /*notifyHost*/)
{
    CLog::Log(kMidiCategory, LogLevel::Info, "MidiConfigManager::SetMIDICCAssigned [CC ", cc, ",Ch",
              channel, "]");
    MidiAssignmentConfig& config = GetCurrentConfig(fallbackSet);
    if (cc == -1)
    {
        const std::vector<MidiControllerChannel> all =
            GetControllersForParameter(paramId, fallbackSet, false);
        if (all.empty())
        {
            return false;
        }
        const std::vector<MidiControllerChannel> kept =
            GetControllersForParameter(paramId, fallbackSet, true);
        std::vector<MidiControllerChannel> released;
        if (kept.empty())
        {
            released = all;
        }
        else if (!config.IsCCNonExclusive(-1, channel))
        {
            for (const MidiControllerChannel& controller : all)
            {
                if (std::find(kept.begin(), kept.end(), controller) == kept.end())
                {
                    released.push_back(controller);
                }
            }
        }
        for (const MidiControllerChannel& controller : released)
        {
            config.RemoveCCAssignment(controller.cc, controller.channel);
            MakeCurrentConfigEditable(fallbackSet);
            ResetTakeoverState(controller.cc, controller.channel);
            NotifyMidiAssignmentChanged(-1, controller.cc, controller.channel, 0.0f, 0.0f,
                                        fallbackSet);
        }
        PublishAudioSnapshot();
        return true;
    }
    // Learning needs a real controller on a real channel.
    if (cc < 0 || cc >= MidiAssignmentConfig::kNbControllersPerChannel || channel < 0 ||
        channel >= MidiAssignmentConfig::kNbChannels)
    {
        ControllerIndex(cc, channel);
        return false;
    }
    config.AddCCAssignment(cc, channel, paramId, false, false);
    config.SetCCMinMax(cc, channel, 0.0f, 1.0f);
    MakeCurrentConfigEditable(fallbackSet);
    ResetTakeoverState(cc, channel);
    PublishAudioSnapshot();
    NotifyMidiAssignmentChanged(paramId, cc, channel, 0.0f, 1.0f, fallbackSet);
    return true;
}

MidiAssignmentInfo MidiConfigManager::GetAssignment(int32_t cc, int32_t channel,
                                                    bool allowFallback) const
{
    const MidiAssignmentConfig& main = mCurrentConfig;
    const MidiAssignmentConfig& fallback = mCurrentFallbackConfig;
    const auto withGlobalMode = [this](MidiAssignmentInfo info)
    {
        if (info.takeover == kTakeoverNone)
        {
            info.takeover = mGlobalTakeoverMode;
        }
        return info;
    };
    if (mMainConfigFirst && main.GetParamIdForCC(cc, channel) != -1)
    {
        return withGlobalMode(main.GetAssignmentInfo(cc, channel));
    }
    if (allowFallback)
    {
        MidiAssignmentInfo result = fallback.GetAssignmentInfo(cc, channel);
        const std::string& fallbackName = fallback.GetName();
        if (result.found && !fallbackName.empty())
        {
            const bool genericLayout =
                fallbackName == "Default" || fallbackName == "Generic 9 Knobs + 9 Faders";
            if (!(genericLayout && !main.GetName().empty()))
            {
                if (result.ignore)
                {
                    result.found = false;
                }
                return result;
            }
        }
        if (!fallbackName.empty() && fallback.mReadOnly)
        {
            return result;
        }
    }
    return withGlobalMode(main.GetAssignmentInfo(cc, channel));
}

bool MidiConfigManager::ApplyMidiTakeover(int32_t memory, int32_t cc, int32_t channel, int32_t mode,
                                          float target, float& value) noexcept
{
    const bool audio = memory == MidiTakeoverMemory::kAudioMemory;
    int32_t globalMode = mGlobalTakeoverMode;
    if (audio)
    {
        const MidiAssignmentSnapshot* snapshot = mAudioSnapshots.GetCurrent();
        globalMode = snapshot != nullptr ? snapshot->mGlobalTakeoverMode : kTakeoverNone;
    }
    const int32_t index = QuietControllerIndex(cc, channel);
    if (index < 0)
    {
        if ((mode == kTakeoverGlobal ? globalMode : mode) == kTakeoverLegacyRelative)
        {
            value = MidiTakeover::LegacyRelativeValue(target);
            return true;
        }
        return false;
    }
    TakeoverState& state =
        audio ? mTakeoverStates.AudioEntry(index) : mTakeoverStates.EditControllerEntry(index);
    return MidiTakeover::Apply(state, mode, globalMode, target, value);
}

bool MidiConfigManager::ApplyIncomingControllerValue(int32_t memory, int32_t cc, int32_t channel,
                                                     const MidiAssignmentInfo& info, float x,
                                                     float& value) noexcept
{
    const int32_t index = QuietControllerIndex(cc, channel);
    if (index < 0 || !info.found || info.paramId == -1)
    {
        return false;
    }
    if (memory == MidiTakeoverMemory::kAudioMemory)
    {
        const MidiAssignmentSnapshot* snapshot = mAudioSnapshots.GetCurrent();
        const int32_t globalMode =
            snapshot != nullptr ? snapshot->mGlobalTakeoverMode : kTakeoverNone;
        return MidiTakeover::ApplyIncomingValue(mTakeoverStates.AudioEntry(index), info, globalMode,
                                                x, false, value);
    }
    return MidiTakeover::ApplyIncomingValue(mTakeoverStates.EditControllerEntry(index), info,
                                            mGlobalTakeoverMode, x, true, value);
}

MidiAssignmentInfo MidiConfigManager::GetAudioAssignment(int32_t cc, int32_t channel) noexcept
{
    const MidiAssignmentSnapshot* snapshot = mAudioSnapshots.Acquire();
    const int32_t index = QuietControllerIndex(cc, channel);
    if (snapshot == nullptr || index < 0)
    {
        return {};
    }
    return snapshot->mAssignments[static_cast<size_t>(index)];
}

void MidiConfigManager::ResetTakeoverState(int32_t cc, int32_t channel)
{
    const int32_t index = ControllerIndex(cc, channel);
    if (index >= 0)
    {
        mTakeoverStates.Reset(index);
    }
}

TakeoverState MidiConfigManager::GetTakeoverState(int32_t memory, int32_t cc, int32_t channel)
{
    const int32_t index = QuietControllerIndex(cc, channel);
    if (index < 0)
    {
        return {};
    }
    return memory == MidiTakeoverMemory::kAudioMemory ? mTakeoverStates.AudioEntry(index)
                                                      : mTakeoverStates.EditControllerEntry(index);
}

void MidiConfigManager::PublishAudioSnapshot()
{
    auto snapshot = std::make_unique<MidiAssignmentSnapshot>();
    for (int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
    {
        for (int32_t cc = 0; cc < MidiAssignmentConfig::kNbControllersPerChannel; ++cc)
        {
            snapshot->mAssignments[static_cast<size_t>(
                cc + MidiAssignmentConfig::kNbControllersPerChannel * channel)] =
                GetAssignment(cc, channel, true);
        }
    }
    snapshot->mGlobalTakeoverMode = mGlobalTakeoverMode;
    mAudioSnapshots.Publish(std::move(snapshot));
}
} // namespace Kestavo::JuceKestavoLib
