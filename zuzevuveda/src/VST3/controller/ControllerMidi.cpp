// MIDI controllers from the host: the host's MIDI mapping, the 2080 MIDI-controller parameters
// read as the messages they carry (RPN/NRPN, bank select, learning, assigned parameters) and the
// program-change parameters.
#include "VST3/controller/ControllerMidi.h"

#include "CLog.h"
#include "Midi/MidiConfigManager.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ParamInterface.h"
#include "Params/ParameterDescriptors.h"
#include "Params/VstParam.h"
#include "Preset/IPresetManager.h"
#include "VST3/ChangeSources.h"
#include "VST3/InternalParamNames.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

// 128 controller numbers plus 128 (aftertouch) and 129 (pitch bend), which VST 3 counts as
// controllers; 16 channels of 130 give the 2080 helper parameters.
constexpr int32_t kControllersPerChannel = 130;
constexpr int32_t kMidiChannels = 16;

/** value x 127, halves away from zero. */
int32_t ToSevenBits(double value)
{
    // Rounding matters: a host sends controller value 64 as 64/127, and truncating a product just
    // below 64 would give 63. The result is not clamped, so an input outside 0 to 1 leaves the 0
    // to 127 range.
    return static_cast<int32_t>(std::lround(value * 127.0));
}

// 98/99 carry the low and high half of an NRPN number, 100/101 those of an RPN number, and 6/38
// the high and low half of the data.
bool IsRpnController(int32_t cc)
{
    return cc == 98 || cc == 99 || cc == 100 || cc == 101 || cc == 6 || cc == 38;
}

const char* const kNoBrowser = "The preset Browser Controller hasn't been created yet";
// The -1 that assignments use for "no parameter", cast as their ids are, so the two compare equal.
constexpr ParamId kNoMidiParam = static_cast<ParamId>(-1);
} // namespace

ControllerMidi::ControllerMidi(Host& host, JuceKestavoLib::MidiConfigManager& midiConfigs)
    : mHost(host)
    , mMidiConfigs(midiConfigs)
{
}

// Out-of-range input is corrected, not refused, so the mapping code can rely on a zone of exactly
// 0 or 15. The note-channel count leaves out the zone's master channel.
void ControllerMidi::SetMpeSettings(bool enabled, int32_t zone, int32_t noteChannels,
                                    int32_t slideController)
{
    mMpeEnabled = enabled;
    mMpeZone = zone == 15 ? 15 : 0;
    mMpeNoteChannels = std::clamp(noteChannels, 0, 15);
    mMpeSlideController = std::clamp(slideController, 0, 127);
}

// Tries three sources in turn: the MPE table, the instrument's own controller table, then the
// generic helper parameter that HandleMidiControllerEvent decodes. The id means something only
// with kResultOk, since a late refusal can leave it already written.
tresult ControllerMidi::GetMidiControllerAssignment(Steinberg::int32 busIndex,
                                                    Steinberg::int16 channel,
                                                    Steinberg::Vst::CtrlNumber midiCC,
                                                    Steinberg::Vst::ParamID& id)
{
    try
    {
        const int32_t globalChannel = mHost.GlobalInputMidiChannel();
        // The global channel counts from 1 and the host's from 0: a setting of 3 admits only
        // channel 2. MPE bypasses this filter because it spreads notes over many channels.
        if (!mMpeEnabled && globalChannel != 0 && channel != globalChannel - 1)
        {
            return kResultFalse;
        }
        // Must come before the table lookups, where the channel becomes an unsigned index.
        if (channel < 0 || channel >= kMidiChannels || midiCC < 0)
        {
            return kResultFalse;
        }
        const int32_t instrumentId = mHost.MainInstrumentId();
        const InstrumentParamDesc* set = FindInstrumentParamDesc(instrumentId);
        // Another bus, or an instrument without a description, skips both tables and goes on to
        // the helper parameters.
        if (busIndex == 0 && set != nullptr)
        {
            if (mMpeEnabled)
            {
                // With 5 note channels the lower zone answers on channels 0 to 5 and the upper one
                // on 10 to 15, master included; a count of 0 leaves just the master.
                if ((mMpeZone == 0 && channel > mMpeNoteChannels) ||
                    (mMpeZone == 15 && channel < 15 - mMpeNoteChannels))
                {
                    return kResultFalse;
                }
                if (midiCC == mMpeSlideController || midiCC == 128 || midiCC == 129)
                {
                    const int32_t master = mMpeZone == 0 ? 0 : 15;
                    // The table keys the master channel as -1 and note channels by their number.
                    // Slide is keyed as 74 whatever controller is configured: with slide on
                    // controller 1, channel 3 looks up {3, 74}. A miss falls through to the
                    // ordinary table.
                    const int32_t mpeChannel = channel == master ? -1 : channel;
                    const int32_t mpeController = midiCC == mMpeSlideController ? 74 : midiCC;
                    const auto& mpe = set->GetChannelControllerTable();
                    const auto found = mpe.find({mpeChannel, mpeController});
                    if (found != mpe.end())
                    {
                        id = MakeVstParamId(0, found->second);
                        return kResultOk;
                    }
                }
            }
            const auto& controllers = set->GetControllerTable();
            const auto found = controllers.find(midiCC);
            if (found != controllers.end() && !found->second.empty())
            {
                const auto& entries = found->second;
                // Entry 0 is the fallback for every channel and entry channel + 1 the channel's
                // own: channel 2 reads entries[3], and uses entries[0] when the list is shorter or
                // that entry is empty.
                const auto channelEntry = static_cast<size_t>(channel) + 1;
                std::optional<uint32_t> local;
                if (channelEntry < entries.size() && entries[channelEntry].has_value())
                {
                    local = entries[channelEntry];
                }
                else
                {
                    local = entries[0];
                }
                if (local.has_value())
                {
                    id = MakeVstParamId(0, *local);
                    return kResultOk;
                }
            }
        }
        // Without this limit the sum below would run into the next channel's block: controller 130
        // on channel 0 would give the id of controller 0 on channel 1.
        if (midiCC >= kControllersPerChannel)
        {
            return kResultFalse;
        }
        const int64_t first = GetFirstMIDICCHelperVstIndexForInstrument(instrumentId);
        if (first < 0)
        {
            return kResultFalse;
        }
        // One block of 130 ids per channel: controller 74 on channel 2 gives first + 74 + 260 =
        // first + 334.
        id = static_cast<Steinberg::Vst::ParamID>(first + midiCC +
                                                  channel * int64_t{kControllersPerChannel});
        CLog::Log("midi", LogLevel::Debug, "get midi assignment : cc ", midiCC, ", chan ", channel,
                  ", tag ", id, "\n");

        // Parameters presets keep and the user may not map are not the host's to drive, for
        // the products whose hardware layouts fix such bindings (never this instrument, 12).
        const int32_t productCode = instrumentId;
        if (mHost.PresetManager() != nullptr &&
            (productCode == 1 || productCode == 50 || productCode == 60))
        {
            const JuceKestavoLib::MidiAssignmentInfo assigned =
                mMidiConfigs.GetAssignment(midiCC, channel, true);
            const auto target = static_cast<ParamId>(assigned.paramId);
            // The internal bit is masked off before the limit test, so an internal id is judged by
            // its number alone. While MIDI assign is armed nothing is refused here, and the
            // controller stays mapped for learning.
            if (assigned.found && target != kNoMidiParam &&
                (target & ~kInternalParamBit) < 1000000 &&
                !mHost.IsMidiAssignArmed(std::memory_order_seq_cst))
            {
                const ParameterDescriptors& descriptor = mHost.Descriptor(target);
                if (!descriptor.HasRole(MappingRole::mappable) &&
                    descriptor.HasFlag(ParamFlag::savedinpreset))
                {
                    return kResultFalse;
                }
            }
        }
        return kResultOk;
    }
    catch (const std::exception& error)
    {
        // Exceptions end here as kResultFalse, because they must not cross the plug-in interface
        // into the host.
        CLog::Log("internal", LogLevel::Error, "assert fail  => false ", __FILE_NAME__, " ",
                  __LINE__, " ", error.what());
    }
    catch (...)
    {
        CLog::Log("internal", LogLevel::Error, "assert fail  => false ", __FILE_NAME__, " ",
                  __LINE__);
    }
    return kResultFalse;
}

// Fills the assignment only when it returns true; on false the caller's struct is untouched.
bool ControllerMidi::GetMidiAssignment(int32_t controller, int32_t channel,
                                       MidiAssignment& assignment) noexcept
{
    const JuceKestavoLib::MidiAssignmentInfo info =
        mMidiConfigs.GetAudioAssignment(controller, channel);
    if (!info.found || info.paramId == -1)
    {
        return false;
    }
    assignment.mTargetId = static_cast<ParamId>(info.paramId);
    assignment.mMinimum = info.min;
    assignment.mMaximum = info.max;
    assignment.mTakeoverMode = info.takeover;
    assignment.mRelative = info.relative;
    // Relaxed order is enough, as the flag is read for itself and orders no other data.
    assignment.mBlocked = mHost.IsMidiAssignArmed(std::memory_order_relaxed);
    return true;
}

bool ControllerMidi::ApplyMidiTakeover(int32_t controller, int32_t channel, int32_t mode,
                                       float incoming, float current, float& result) noexcept
{
    // The last argument goes in as the parameter's present value and comes back as the takeover's
    // result, so it has to be set before the call.
    result = current;
    return mMidiConfigs.ApplyMidiTakeover(JuceKestavoLib::MidiTakeoverMemory::kAudioMemory,
                                          controller, channel, mode, incoming, result);
}

// Stores the helper's value, decodes the tag into channel and controller, then treats it as
// RPN/NRPN, bank select, learning or an assigned parameter. An unassigned controller still gives
// kResultOk.
tresult ControllerMidi::HandleMidiControllerEvent(ParamId tag, double value)
{
    // Without a browser controller (none is built yet) there is nobody to tell.
    if (JuceKestavoLib::IPresetManager* presetManager = mHost.PresetManager())
    {
        if (JuceKestavoLib::IPresetBrowserMidiTarget* browser =
                presetManager->GetPresetBrowserMidiTarget())
        {
            browser->OnMidiEvent();
        }
    }
    const auto writeHelper = [this, tag](double helperValue)
    {
        if (tag == kNoMidiParam)
        {
            return;
        }
        if (VstParam* helper = mHost.MainVstParam(tag))
        {
            // Both forms of the value are stored without notification: the helper only records
            // what the host sent.
            helper->setNormalized(helperValue);
            helper->SetValue(ParamValue(static_cast<float>(helperValue)), ChangeSource::kStoreQuiet,
                             BaseParameter::kDoNotNotify);
        }
    };
    writeHelper(value);

    const int64_t first = GetFirstMIDICCHelperVstIndexForInstrument(mHost.MainInstrumentId());
    if (first < 0 || static_cast<int64_t>(tag) < first ||
        static_cast<int64_t>(tag) >= first + kMidiHelperCount)
    {
        return kResultFalse;
    }
    // Reverses the layout of GetMidiControllerAssignment: offset 334 gives channel 334 / 130 = 2
    // and controller 334 % 130 = 74.
    const auto r = static_cast<int32_t>(static_cast<int64_t>(tag) - first);
    const int32_t channel = r / kControllersPerChannel;
    const int32_t cc = r % kControllersPerChannel;
    const bool rpnController = IsRpnController(cc);
    CLog::Log("midi", rpnController ? LogLevel::Debug : LogLevel::Info,
              "setParamNormalized: midi cc ", cc, " chan ", channel, " val ", value);

    if (rpnController)
    {
        const auto v = static_cast<uint8_t>(std::clamp(ToSevenBits(value), 0, 127));
        // One message is assembled for all channels together, so a change of channel drops the
        // data gathered so far rather than mixing two messages.
        if (channel != mMidiRPN.mChannel)
        {
            mMidiRPN.DropData();
            mMidiRPN.mChannel = channel;
        }
        switch (cc)
        {
            case 98:
            case 99:
            case 100:
            case 101:
                (cc == 98 || cc == 100 ? mMidiRPN.mNumberLsb : mMidiRPN.mNumberMsb) = v;
                // The latest number controller decides between NRPN and RPN. Data received earlier
                // belonged to the previous number, hence the drop.
                mMidiRPN.mNrpn = cc == 98 || cc == 99;
                mMidiRPN.DropData();
                break;
            default:
            {
                (cc == 6 ? mMidiRPN.mDataMsb : mMidiRPN.mDataLsb) = v;
                // A complete message ends the call, converted or not. Until then the controller
                // goes on to learning and the assignments like any other.
                if (const std::optional<MidiRpnEvent> event = mMidiRPN.CreateMessage())
                {
                    ParamId id = kNoMidiParam;
                    ParamValue rpnValue(0.0f);
                    // Called through the host, not directly, so that a subclass's conversion takes
                    // effect.
                    if (mHost.MidiRpnToParam(id, rpnValue, *event) && id != kNoMidiParam)
                    {
                        mHost.SetParamValue(ChangeSource::kMidiRpn, id, rpnValue);
                        return kResultOk;
                    }
                    return kResultFalse;
                }
                break;
            }
        }
    }
    else if (cc == 0 || cc == 32)
    {
        CLog::Log("midi", LogLevel::Notice,
                  cc == 0 ? "Midi message catch to select a playlist "
                          : "Midi message catch to select a song ",
                  cc, " chan ", channel, " val ", value);
        const int32_t globalChannel = mHost.GlobalInputMidiChannel();
        // Bank select on another channel counts as handled: it neither selects anything nor
        // reaches learning.
        if (globalChannel != 0 && channel != globalChannel - 1)
        {
            return kResultOk;
        }
        const int32_t n = ToSevenBits(value);
        JuceKestavoLib::IPresetManager* presetManager = mHost.PresetManager();
        if (presetManager == nullptr)
        {
            return kResultOk;
        }
        presetManager->LogEvent("Preset", cc == 0 ? "CC MSB" : "CC LSB", 1);
        JuceKestavoLib::IPresetBrowserMidiTarget* browser =
            presetManager->GetPresetBrowserMidiTarget();
        if (browser == nullptr)
        {
            // Not caught in this method; the exception reaches the caller.
            throw std::runtime_error(kNoBrowser);
        }
        if (cc == 0)
        {
            browser->SelectPlaylist(n);
        }
        else
        {
            browser->SelectSong(n);
        }
        return kResultOk;
    }

    mHost.LearnMidiController(cc, channel);
    // While armed, a moved control only teaches and changes no parameter.
    if (mHost.IsMidiAssignArmed(std::memory_order_seq_cst))
    {
        return kResultOk;
    }

    // What the user taught (the main set) comes first, then the hardware controller's layout.
    JuceKestavoLib::MidiAssignmentInfo assigned =
        mHost.CurrentConfig().GetAssignmentInfo(cc, channel);
    if (assigned.found && assigned.paramId != -1 && !assigned.ignore)
    {
        // Only a taught assignment without a takeover mode takes the global one; an assignment
        // from the hardware layout keeps its own.
        if (assigned.takeover == JuceKestavoLib::kTakeoverNone)
        {
            assigned.takeover = mMidiConfigs.GetGlobalTakeoverMode();
        }
    }
    else
    {
        assigned = mMidiConfigs.GetAssignment(cc, channel, true);
    }
    if (!assigned.found || assigned.paramId == -1)
    {
        if (!rpnController)
        {
            CLog::Log("midi", LogLevel::Info, " Param midi ", tag, " not assigned");
        }
        return kResultOk;
    }
    const auto target = static_cast<ParamId>(assigned.paramId);
    const auto browsePreset = mHost.ReservedVstParamId(N::kBrowsePreset, 0);
    const auto browseFilter = mHost.ReservedVstParamId(N::kBrowseFilter, 0);
    if ((browsePreset && *browsePreset == target) || (browseFilter && *browseFilter == target))
    {
        // An encoder's next value is again relative to the centre.
        writeHelper(0.5);
    }
    const float x = static_cast<float>(value);
    // Negative when the minimum exceeds the maximum, which reverses the control: from 1 to 0, an
    // input of 0.25 gives 0.75.
    const float range = assigned.max - assigned.min;
    float scaled = assigned.min + range * x;
    if (assigned.takeover == JuceKestavoLib::kTakeoverLegacyRelative)
    {
        // This mode's result replaces the scaled value here, so the branches below must not run
        // the takeover a second time for it.
        float current = scaled;
        mMidiConfigs.ApplyMidiTakeover(0, cc, channel, JuceKestavoLib::kTakeoverLegacyRelative,
                                       scaled, current);
        scaled = current;
    }
    const ParamInterface& parameter = mHost.Parameter(target);
    if (!parameter.GetValue().IsFloat())
    {
        return kResultFalse;
    }
    const float current = parameter.GetValue().GetFloat();
    float next = current;
    bool accepted = true;
    if (assigned.relative)
    {
        // 64/127 is the encoder's rest position: 66/127 over a range of 1 moves 0.5 to about
        // 0.516. The limits are sorted because std::clamp needs low before high, and a reversed
        // assignment has them swapped.
        next =
            std::clamp(current + (x - 64.0f / 127.0f) * range, std::min(assigned.min, assigned.max),
                       std::max(assigned.min, assigned.max));
    }
    else if (assigned.takeover != JuceKestavoLib::kTakeoverLegacyRelative)
    {
        next = current;
        accepted = mMidiConfigs.ApplyMidiTakeover(0, cc, channel, assigned.takeover, scaled, next);
        // Without takeover, a control already at the parameter's value has nothing to preview.
        if (assigned.takeover != JuceKestavoLib::kTakeoverNone || scaled != current)
        {
            // The listeners hear where the hardware control is; the parameter keeps its value.
            mHost.SetParamValue(ChangeSource::kTakeoverPreview, target, ParamValue(scaled));
        }
    }
    else
    {
        next = scaled;
    }
    if (accepted && !(assigned.onlyIfChanged && next == current))
    {
        mHost.SetParamValue(ChangeSource::kMidiController, target, ParamValue(next));
    }
    // A refused move shows the control's own position instead of the parameter's value.
    mHost.ShowParameterOnDevice(target, accepted ? next : scaled, cc,
                                assigned.takeover == JuceKestavoLib::kTakeoverKnob, accepted);
    return kResultOk;
}

// The outputs are written only on success. A configuration without a name counts as none.
bool ControllerMidi::MidiRpnToParam(ParamId& id, ParamValue& value, const MidiRpnEvent& event)
{
    const JuceKestavoLib::MidiAssignmentConfig& config = mMidiConfigs.GetCurrentConfig(true);
    int32_t found = -1;
    const bool known = event.mNrpn ? config.GetParamIdForNRPN(event.mNumber, event.mChannel, found)
                                   : config.GetParamIdForRPN(event.mNumber, event.mChannel, found);
    if (config.GetName().empty() || !known || found == -1)
    {
        return false;
    }
    const ParameterDescriptors& descriptor = mHost.Descriptor(static_cast<ParamId>(found));
    float normalized = 0.0f;
    switch (mHost.RpnValueMode())
    {
        case 1:
            // Unsigned reading: 0 gives 0 and 16383 gives 1; anything larger stays at 1.
            normalized = std::min(static_cast<float>(event.mValue) * (1.0f / 16383.0f), 1.0f);
            break;
        case 0:
        {
            if (event.mValue > 0x3FFF)
            {
                return false;
            }
            const float raw = static_cast<float>(event.mValue);
            // Reads 14 bits as a signed fraction: 4096 gives 0.5, 8192 gives -1 and 12288 gives
            // -0.5.
            float plain = event.mValue < 8192 ? raw / 8192.0f : raw / 8192.0f - 2.0f;
            // A factor of 0 means no scaling and must not reach the division; with 0.5, a fraction
            // of 0.25 becomes 0.5.
            if (descriptor.rpnscalefactor != 0.0f)
            {
                plain /= descriptor.rpnscalefactor;
            }
            // The mapping may run downwards, so its ends are sorted first. A value outside them is
            // refused, not clamped.
            const float low = std::min(descriptor.mapping.GetMin(), descriptor.mapping.GetMax());
            const float high = std::max(descriptor.mapping.GetMin(), descriptor.mapping.GetMax());
            if (plain < low || plain > high)
            {
                return false;
            }
            normalized = descriptor.mapping.ToNormalized(plain);
            break;
        }
        default:
            return false;
    }
    CLog::Log("midi", LogLevel::Notice, "midi ", event.mNrpn ? "NRPN " : "RPN ", event.mNumber,
              " val ", normalized);
    id = static_cast<ParamId>(found);
    value = ParamValue(normalized);
    return true;
}

// False means the write is no program change for this channel filter; true means it was taken,
// even when no preset manager exists to act on it.
bool ControllerMidi::ProgramChangeToPreset(ParamId id, float value, int32_t channelFilter)
{
    if (id == kNoMidiParam || IsInternalParamId(id) || GetSlotOfParamId(id) != 0 ||
        (mHost.Descriptor(id).mVstFlags & VstParamFlags::kProgramChange) == 0)
    {
        return false;
    }
    const auto first = mHost.ReservedVstParamId(N::kProgramChange0, 0);
    if (!first || id < *first)
    {
        return false;
    }
    // The parameters are taken as consecutive, one per channel, so the offset is the channel from
    // 0. The filter counts from 1, with 0 for all: a filter of 3 admits channel 2.
    const auto channel = static_cast<int32_t>(id - *first);
    CLog::Log("midi", LogLevel::Notice, "Program Change message catch to select a preset chan ",
              channel, " val ", value);
    if (channelFilter != 0 && channelFilter != channel + 1)
    {
        return false;
    }
    JuceKestavoLib::IPresetManager* presetManager = mHost.PresetManager();
    if (presetManager == nullptr)
    {
        return true;
    }
    presetManager->LogEvent("Preset", "CC Program Change", 1);
    JuceKestavoLib::IPresetBrowserMidiTarget* browser = presetManager->GetPresetBrowserMidiTarget();
    if (browser == nullptr)
    {
        throw std::runtime_error(kNoBrowser);
    }
    browser->SelectProgram(ToSevenBits(value));
    return true;
}
} // namespace Kestavo::ZuzevuvEda
