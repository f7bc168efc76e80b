#pragma once

#include <atomic>
#include <cstdint>
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>
#include <memory>
#include <mutex>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/** Opens the byte stream of a preview address. */
class IPreviewStreamSource
{
public:
    virtual ~IPreviewStreamSource() = default;

    /** The stream, or null; statusCode receives the response's status (-1 when none). */
    virtual std::unique_ptr<juce::InputStream> Open(const std::string& url, int& statusCode) = 0;
};

/** Reads previews from the network through JUCE's URL streams (5 s to connect). */
class UrlPreviewStreamSource : public IPreviewStreamSource
{
public:
    std::unique_ptr<juce::InputStream> Open(const std::string& url, int& statusCode) override;
};

/**
 * Plays an MP3 preview stream and mixes it into the plug-in's first output bus, fading in and
 * out over 24 blocks. Only https addresses are opened and at most kMaxStreamBytes are read of a
 * stream. Start, SetUrl and TimerStep run on the message thread, MixInto on the audio thread;
 * they meet through atomics only, and the audio thread neither allocates nor reads the network.
 */
class PreviewStreamPlayer
{
public:
    static constexpr std::int64_t kMaxStreamBytes = 64 * 1024 * 1024;
    static constexpr int kBufferedSamples = 100000;
    static constexpr double kSampleRate = 48000.0;

    explicit PreviewStreamPlayer(std::unique_ptr<IPreviewStreamSource> source = nullptr);
    ~PreviewStreamPlayer();

    /** @thread message (the host's processing set-up) */
    void Prepare(int maximumBlockSize);
    /** Opens the stored address and fades it in (true), or fades the preview out (false).
        @thread message */
    void Start(bool play);
    /** Stores a new address; a playing preview restarts with it. @thread message */
    void SetUrl(const std::string& url);

    const std::string& GetUrl() const { return mUrl; }

    /** @thread audio */
    void MixInto(float* const* outputs, int numOutputChannels, int numSamples) noexcept;
    /** Disposes of streams no longer heard; false once playback has finished (the caller's timer
        stops). @thread message */
    bool TimerStep();

    bool IsPlaying() const { return mPlaying.load() != 0; }

    /** Whether a stream is being heard or prepared. @thread message */
    bool HasSources() const { return mActive != nullptr || mNext != nullptr; }

    float GetCurrentGain() const { return mGainCurrent; }

private:
    // The start hand-over: the message thread requests, the audio thread takes.
    enum StartState : int
    {
        kIdle = 0,
        kRequested = 1,
        kSwapping = 2,
    };

    void SetGainTarget(float target) noexcept;
    float NextGain() noexcept;
    void DisposeNext();

    std::unique_ptr<IPreviewStreamSource> mSource;
    std::unique_ptr<juce::TimeSliceThread> mActiveThread;
    std::unique_ptr<juce::TimeSliceThread> mNextThread;
    std::unique_ptr<juce::BufferingAudioSource> mActive;
    std::unique_ptr<juce::BufferingAudioSource> mNext;
    std::atomic<int> mStart{kIdle};
    std::atomic<std::uint8_t> mPlaying{0};
    std::atomic<std::uint8_t> mStopRequested{0};
    std::atomic<std::uint8_t> mFinished{0};
    juce::AudioBuffer<float> mRender;
    juce::MP3AudioFormat mFormat;
    std::string mUrl;
    std::mutex mStartMutex; // one Start at a time, whoever calls it

    // The fade gain, advanced once per audio block.
    float mGainCurrent = 0.0f;
    float mGainTarget = 0.0f;
    int mGainCountdown = 0;
    float mGainStep = 0.0f;
    int mGainStepsToTarget = 0;

    int mBlockSize = 0;
    double mSampleRate = kSampleRate;
    double mFadeTime = 0.0005;
};
} // namespace Kestavo::ZuzevuvEda
