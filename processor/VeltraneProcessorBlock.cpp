// VeltraneProcessor: the block loop, MIDI input and key routing, the sustain pedal, the
// all-notes-off routine and the MIDI events the engine sends back.

#include "DenormalGuard.h"
#include "VeltraneProcessor.h"
#include "reverb/ImpulseResponseModels.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Kestavo::Processor
{

namespace
{

bool IsBlackKey(int key)
{
    switch (key % 12)
    {
        case 1:
        case 3:
        case 6:
        case 8:
        case 10:
            return true;
        default:
            return false;
    }
}

// Velocity of an on-screen key pressed to depth v (> 0).
double KeyParameterVelocity(int key, float v)
{
    const bool black = IsBlackKey(key);
    const float a = black ? 0.05f : 0.07f;
    const float b = black ? 3.5714285f : 1.4084507f;
    return static_cast<double>(std::clamp((v - a) * b, 1.0f / 127.0f, 1.0f));
}

} // namespace

bool VeltraneProcessor::Process_V4(KestavoProcessData* data) noexcept
{
    if (data == nullptr)
    {
        return true;
    }
    const DenormalGuard denormalGuard;
    mInfo5.mRests = 0;

    const bool realTime = data->mProcessingMode == 0;
    if (realTime != mRealTime)
    {
        mRealTime = realTime;
        SetReverbRealTime(realTime);
    }
    if (mImpulseResponses.IsPreparationHeld())
    {
        // A host that processes without setting a rate plays at the constructor's. In real time
        // this only asks the reverb's worker (no allocation here).
        mImpulseResponses.ReleasePreparation();
    }

    // A tempo that is not a positive finite number is ignored: it would poison the phases.
    const float tempo = data->mTempo;
    if (tempo != mTempo && std::isfinite(tempo) && tempo > 0.0f)
    {
        mTempo = tempo;
        mModulation.SetTempo(tempo);
        mBass.SetTempo(tempo);
    }

    const bool playing = data->mTransportPlaying != 0;
    if (playing != mPlaying)
    {
        mPlaying = playing;
        if (playing)
        {
            mBass.RestartArpPhase();
            EndArpNote();
        }
    }

    if (data->mOutputs == nullptr)
    {
        return true;
    }
    if (data->mOutputChannelCount != kOutputChannels || data->mFrameCount != kBlockSize)
    {
        // Only the two channels the engine owns are touched, whatever count the host claims.
        const int channels = std::clamp(data->mOutputChannelCount, 0, kOutputChannels);
        const int frames = std::max(data->mFrameCount, 0);
        for (int c = 0; c < channels; ++c)
        {
            if (data->mOutputs[c] != nullptr)
            {
                std::fill(data->mOutputs[c], data->mOutputs[c] + frames, 0.0f);
            }
        }
        return true;
    }
    if (data->mOutputs[0] == nullptr || data->mOutputs[1] == nullptr)
    {
        return true;
    }

    const MidiEvent* events = data->mInputEvents;
    const int eventCount = events != nullptr ? std::max(data->mInputEventCount, 0) : 0;
    if (eventCount == 0 && IsAtRest())
    {
        std::fill(data->mOutputs[0], data->mOutputs[0] + kBlockSize, 0.0f);
        std::fill(data->mOutputs[1], data->mOutputs[1] + kBlockSize, 0.0f);
        mInfo5.mRests = 1;
        return true;
    }

    ContinueLineClears();

    mBlockOutput[0] = data->mOutputs[0];
    mBlockOutput[1] = data->mOutputs[1];
    float* left = mBlockOutput[0];
    float* right = mBlockOutput[1];
    int next = 0;

    // While a ramp runs, the block goes one frame at a time. The ramps of the output stage (the
    // master, the ensemble and the effect mixes) move nothing the voices read, and ramps start
    // only between blocks: while only they run, the voices render up to the next event at once,
    // as they would frame by frame, and the stages after them go frame by frame.
    int f = 0;
    int voiced = 0; // the voices' signal is in left up to this frame
    while (f < kBlockSize)
    {
        int e = kBlockSize;
        if (mActiveRampCount > 0)
        {
            AdvanceRamps();
            if (mActiveRampCount > 0)
            {
                e = f + 1;
            }
        }
        // Offsets below the block's start count as 0.
        while (next < eventCount && events[next].mSampleOffset <= f)
        {
            HandleInputEvent(events[next]);
            ++next;
        }
        const int nextEvent = next < eventCount ? events[next].mSampleOffset : kBlockSize;
        e = std::min(e, nextEvent);
        if (voiced <= f)
        {
            voiced = RampsReachVoices() ? e : std::min(nextEvent, kBlockSize);
            RenderVoices(left + f, voiced - f);
        }
        if (e < voiced && OnlyOutputGainsRamp())
        {
            RunRampedOutput(f, voiced);
            f = voiced;
            continue;
        }

        RunEnsemble(f, e);
        if (mFx.mFx1Mix > 0.0)
        {
            RunEffectSlot1(f, e);
        }
        if (mFx.mFx2Mix > 0.0)
        {
            RunEffectSlot2(f, e);
        }

        const float master = static_cast<float>(mMasterGain);
        for (int i = f; i < e; ++i)
        {
            left[i] *= master;
            right[i] *= master;
        }
        f = e;
    }

    // Events at or past the block's end arrive after its audio.
    for (; next < eventCount; ++next)
    {
        HandleInputEvent(events[next]);
    }

    RunReverb();
    FollowRest(left, right, eventCount);
    mInfo5.mRests = IsAtRest() ? 1 : 0;

    mBlockOutput[0] = nullptr;
    mBlockOutput[1] = nullptr;
    return true;
}

double VeltraneProcessor::RestAfterFrames() const
{
    // The digital delay reads at most its line's length back, the analog delay a second, the
    // ensemble and the chorus some milliseconds: a second and a half covers the last two.
    double frames = static_cast<double>(DigitalDelay::kLineLength) + 1.5 * mSampleRate;
    if (mFx.mVerbMix > 0.0 || mVerbMixRamp.mProgress < 1.0)
    {
        // The model's whole length at this rate, and half a second for the worker's share.
        const int model = mImpulseResponses.CurrentModel();
        int length = 0;
        for (const ImpulseResponseModels::Model& each : ImpulseResponseModels::kModels)
        {
            length = std::max(length, each.length);
        }
        if (model >= 0 && model < ImpulseResponseModels::kCount)
        {
            length = ImpulseResponseModels::kModels[static_cast<std::size_t>(model)].length;
        }
        frames += static_cast<double>(length) * mSampleRate / ImpulseResponseModels::kSourceRate +
                  0.5 * mSampleRate;
    }
    return frames;
}

bool VeltraneProcessor::IsAtRest() const
{
    return mActiveRampCount == 0 && mVerbMixRamp.mProgress >= 1.0 &&
           static_cast<double>(mQuietFrames) >= RestAfterFrames();
}

void VeltraneProcessor::FollowRest(const float* left, const float* right, int eventCount)
{
    bool silent = eventCount == 0 && mUpper.GetHeldCount() == 0 && mBass.GetHeldCount() == 0;
    for (int i = 0; silent && i < kBlockSize; ++i)
    {
        silent = left[i] == 0.0f && right[i] == 0.0f;
    }
    mQuietFrames = silent ? mQuietFrames + kBlockSize : 0;
}

void VeltraneProcessor::RunRampedOutput(int begin, int end)
{
    // Frame by frame, each frame's ramp step first (the loop took begin's), as the loop would
    // take these frames: no event falls inside them and the effects are silent.
    double amounts[kBlockSize] = {};
    float masters[kBlockSize] = {};
    for (int n = begin; n < end; ++n)
    {
        if (n > begin)
        {
            AdvanceRamps();
        }
        amounts[n - begin] = mFx.mEnsembleAmount;
        masters[n - begin] = static_cast<float>(mMasterGain);
    }
    mEnsemble.SetStereo(mFx.mEnsembleStereo);
    mEnsemble.ProcessRamped(mBlockOutput[0] + begin, mBlockOutput[1] + begin, end - begin, amounts);
    for (int n = begin; n < end; ++n)
    {
        mBlockOutput[0][n] *= masters[n - begin];
        mBlockOutput[1][n] *= masters[n - begin];
    }
}

void VeltraneProcessor::HandleInputEvent(const MidiEvent& event)
{
    if (event.mKind != kMidiEventKindChannel)
    {
        return;
    }
    const int status = event.mStatus;
    const int data1 = event.mData1;
    const int data2 = event.mData2;
    if (status < 0x80 || data1 >= 0x80 || data2 >= 0x80)
    {
        return;
    }
    const int channel = status & 0x0F;
    if (mRouting.mMidiChannel != -1 && mRouting.mMidiChannel != channel)
    {
        return;
    }
    switch (status & 0xF0)
    {
        case 0x90:
            if (data2 > 0)
            {
                NoteOn(data1, channel, static_cast<double>(static_cast<float>(data2) / 127.0f),
                       false, 0.0f);
            }
            else
            {
                NoteOff(data1, channel, false);
            }
            break;
        case 0x80:
            NoteOff(data1, channel, false);
            break;
        case 0xA0:
            PolyPressure(data1, channel, static_cast<double>(static_cast<float>(data2) / 127.0f));
            break;
        default:
            // Controllers, bend, aftertouch and the pedal arrive as parameters.
            break;
    }
}

void VeltraneProcessor::NoteOn(int note, int channel, double velocity, bool fromKeyParameter,
                               float keyValue)
{
    if (mRouting.RoutesToUpper(note, channel))
    {
        const int k = note + mRouting.mUpperTranspose;
        if (k >= 0 && k < kKeyCount)
        {
            UpperNoteOn(k, fromKeyParameter ? KeyParameterVelocity(k, keyValue) : velocity);
        }
    }
    if (mRouting.RoutesToBass(note, channel))
    {
        const int k = note + mRouting.mBassTranspose;
        if (k >= 0 && k < kKeyCount)
        {
            BassNoteOn(k, fromKeyParameter ? KeyParameterVelocity(k, keyValue) : velocity);
        }
    }
}

void VeltraneProcessor::NoteOff(int note, int channel, bool)
{
    if (mRouting.RoutesToUpper(note, channel))
    {
        const int k = note + mRouting.mUpperTranspose;
        if (k >= 0 && k < kKeyCount)
        {
            if (!mPedalDown)
            {
                UpperNoteOff(k);
            }
            else
            {
                SustainKey(k);
            }
        }
    }
    if (mRouting.RoutesToBass(note, channel))
    {
        const int k = note + mRouting.mBassTranspose;
        if (k >= 0 && k < kKeyCount)
        {
            BassNoteOff(k);
        }
    }
}

void VeltraneProcessor::ApplyKeyParameter(int note, float v)
{
    if (v > 0.0f)
    {
        NoteOn(note, KeyRouting::kAnyChannel, 0.0, true, v);
    }
    else
    {
        NoteOff(note, KeyRouting::kAnyChannel, true);
    }
}

void VeltraneProcessor::PolyPressure(int note, int channel, double pressure)
{
    const float p = static_cast<float>(pressure);
    if (mRouting.RoutesToUpper(note, channel))
    {
        const int k = note + mRouting.mUpperTranspose;
        if (k >= 0 && k < kKeyCount)
        {
            mPressure[k] = p;
        }
    }
    if (mRouting.RoutesToBass(note, channel))
    {
        const int k = note + mRouting.mBassTranspose;
        if (k >= 0 && k < kKeyCount)
        {
            mPressure[kKeyCount + k] = p;
        }
    }

    float highest = mMaxPressure;
    if (p > highest)
    {
        highest = p;
    }
    else if (p < highest)
    {
        highest = *std::max_element(mPressure, mPressure + 2 * kKeyCount);
        if (highest == mMaxPressure)
        {
            return;
        }
    }
    else
    {
        return;
    }
    mMaxPressure = highest;
    if (highest >= mValues[kAfterTouch])
    {
        mAftertouch = static_cast<double>(highest);
        ApplyAftertouchGain();
    }
}

void VeltraneProcessor::SetSustainPedal(bool down)
{
    mPedalDown = down;
    if (down)
    {
        if (mBass.GetArpMode() == BassSection::kArpHeld)
        {
            mBass.StartArpSequence();
        }
        return;
    }

    for (int i = 0; i < 2 * kKeyCount && mSustainedCount > 0; ++i)
    {
        if (!mSustained[i])
        {
            continue;
        }
        mSustained[i] = false;
        --mSustainedCount;
        if (i < kKeyCount)
        {
            UpperNoteOff(i);
        }
        else
        {
            mBass.LetGoOfKey(i - kKeyCount);
        }
    }
    mSustainedCount = 0;
    mBass.Unlatch();
    if (mBass.GetHeldCount() == 0)
    {
        EndArpNote();
        ReleaseBass();
    }
}

void VeltraneProcessor::SilenceAllKeys()
{
    if (mAllNotesOffDone)
    {
        return;
    }
    mAllNotesOffDone = true;

    mUpper.Silence();
    mBass.Silence();
    mFilter.SilenceEnvelope();
    mModulation.Silence();

    std::fill(std::begin(mSustained), std::end(mSustained), false);
    mSustainedCount = 0;

    for (int note = 0; note < kOutputEventCapacity; ++note)
    {
        MidiEvent& event = mOutputEvents[note];
        event.mStatus = 0x90;
        event.mData1 = static_cast<std::uint8_t>(note);
        event.mData2 = 0;
        event.mReserved = 0;
        event.mSampleOffset = 0;
        event.mKind = kMidiEventKindChannel;
    }
    mOutputEventCount = kOutputEventCapacity;

    std::fill(mValues + kKey1, mValues + kParameterCount, 0.0f);
}

void VeltraneProcessor::SustainKey(int slot)
{
    if (!mSustained[slot])
    {
        mSustained[slot] = true;
        ++mSustainedCount;
    }
}

void VeltraneProcessor::EndSustain(int slot)
{
    if (mSustained[slot])
    {
        mSustained[slot] = false;
        --mSustainedCount;
    }
}

void VeltraneProcessor::EmitNoteEvent(int note, int velocity)
{
    // Keys moved out of the MIDI range by a transposition have no MIDI note to report.
    if (note < 0 || note > 127)
    {
        return;
    }
    for (int i = 0; i < mOutputEventCount; ++i)
    {
        if (mOutputEvents[i].mData1 == note)
        {
            mOutputEvents[i].mData2 = static_cast<std::uint8_t>(velocity);
            return;
        }
    }
    if (mOutputEventCount >= kOutputEventCapacity)
    {
        return;
    }
    MidiEvent& event = mOutputEvents[mOutputEventCount++];
    event.mStatus = 0x90;
    event.mData1 = static_cast<std::uint8_t>(note);
    event.mData2 = static_cast<std::uint8_t>(velocity);
    event.mReserved = 0;
    event.mSampleOffset = 0;
    event.mKind = kMidiEventKindChannel;
}

} // namespace Kestavo::Processor
