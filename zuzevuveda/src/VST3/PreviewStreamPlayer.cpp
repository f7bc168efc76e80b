/*
 * Streams a preview from an https address and mixes it into the caller's output with gain fades.
 * Start opens and buffers the new source in mNext, then raises mStart; MixInto swaps it into
 * mActive, and TimerStep later frees what was swapped out or has finished. mStart runs from kIdle
 * to kRequested to kSwapping and back, and decides who may touch mNext. Start and TimerStep share
 * a mutex, while MixInto takes no lock and talks to them through atomics.
 */
#include "VST3/PreviewStreamPlayer.h"

#include "CLog.h"
#include "Orvanta/service/CurlLibrary.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** Ends a stream after a fixed number of bytes, whatever the source holds. */
class CappedInputStream : public juce::InputStream
{
public:
    CappedInputStream(std::unique_ptr<juce::InputStream> source, juce::int64 cap)
        : mSource(std::move(source))
        , mCap(cap)
    {
    }

    juce::int64 getTotalLength() override
    {
        const juce::int64 length = mSource->getTotalLength();
        // An unknown length stays -1, so the cap is not mistaken for the real size.
        return length < 0 ? -1 : std::min(length, mCap);
    }

    bool isExhausted() override { return mRead >= mCap || mSource->isExhausted(); }

    int read(void* destination, int maxBytes) override
    {
        const juce::int64 room = mCap - mRead;
        if (room <= 0 || maxBytes <= 0)
        {
            return 0;
        }
        // With a cap of 100 and 90 bytes read, a request for 64 is cut to 10; the next read
        // returns 0.
        const int wanted = static_cast<int>(std::min<juce::int64>(maxBytes, room));
        const int got = mSource->read(destination, wanted);
        // A negative result from the source is passed on but must not move the count backwards.
        mRead += std::max(got, 0);
        return got;
    }

    juce::int64 getPosition() override { return mRead; }

    bool setPosition(juce::int64 position) override
    {
        // A position equal to the cap is accepted and leaves the stream exhausted. mRead changes
        // only if the source did seek, which keeps the two in step.
        if (position < 0 || position > mCap || !mSource->setPosition(position))
        {
            return false;
        }
        mRead = position;
        return true;
    }

private:
    std::unique_ptr<juce::InputStream> mSource;
    juce::int64 mCap;
    juce::int64 mRead = 0;
};

bool IsHttps(const std::string& url)
{
    return JuceKestavoLib::ToJuceString(url).trim().startsWithIgnoreCase("https://");
}
} // namespace

std::unique_ptr<juce::InputStream> UrlPreviewStreamSource::Open(const std::string& url,
                                                                int& statusCode)
{
    // JUCE's web streams open libcurl for the first one and cannot go on without it: the
    // library the store opens is looked for first, so that a missing one is no stream.
    if (JuceKestavoLib::Curl() == nullptr)
    {
        CLog::Log("web", LogLevel::Error, "Preview not streamed: libcurl could not be loaded");
        return nullptr;
    }
    const juce::URL address(JuceKestavoLib::ToJuceString(url));
    auto options = juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)
                       .withConnectionTimeoutMs(5000)
                       .withStatusCode(&statusCode);
    return address.createInputStream(options);
}

PreviewStreamPlayer::PreviewStreamPlayer(std::unique_ptr<IPreviewStreamSource> source)
    : mSource(source != nullptr ? std::move(source) : std::make_unique<UrlPreviewStreamSource>())
    , mActiveThread(std::make_unique<juce::TimeSliceThread>("Streaming Thread"))
    , mNextThread(std::make_unique<juce::TimeSliceThread>("Streaming Temp Thread"))
{
}

PreviewStreamPlayer::~PreviewStreamPlayer()
{
    // Sources first: each removes itself from its thread.
    mActive.reset();
    mNext.reset();
    mActiveThread->stopThread(-1);
    mNextThread->stopThread(-1);
}

void PreviewStreamPlayer::Prepare(int maximumBlockSize)
{
    const int blockSize = std::max(maximumBlockSize, 1);
    mSampleRate = kSampleRate;
    if (blockSize != mBlockSize || mRender.getNumChannels() != 2)
    {
        // Rounded up to a multiple of four: a block of 441 gets 444 samples.
        mRender.setSize(2, (blockSize + 3) / 4 * 4);
    }
    mBlockSize = blockSize;
    mGainStepsToTarget = static_cast<int>(std::floor(mSampleRate * mFadeTime));
    // Ends a running fade at its target, since its steps were counted with the earlier settings.
    mGainCurrent = mGainTarget;
    mGainCountdown = 0;
    if (mNext != nullptr)
    {
        mNext->prepareToPlay(mBlockSize, mSampleRate);
    }
}

void PreviewStreamPlayer::SetUrl(const std::string& url)
{
    if (url == mUrl)
    {
        return;
    }
    mUrl = url;
    if (IsPlaying())
    {
        Start(true);
    }
}

void PreviewStreamPlayer::DisposeNext()
{
    if (mNext != nullptr)
    {
        // The thread stops before the source it fills is destroyed.
        mNextThread->stopThread(-1);
        mNext.reset();
    }
}

void PreviewStreamPlayer::Start(bool play)
{
    std::lock_guard<std::mutex> lock(mStartMutex);
    if (!play)
    {
        // Only a flag is left here; MixInto picks it up and starts the fade out.
        mStopRequested.store(1);
        return;
    }
    // Take back a start the audio thread has not taken yet, and wait out one it is taking,
    // before the prepared source is replaced.
    int expected = kRequested;
    // A failed exchange writes the state found into expected. kIdle ends the loop, while kSwapping
    // or a spurious failure resets expected and tries again.
    while (!mStart.compare_exchange_weak(expected, kIdle) && expected != kIdle)
    {
        expected = kRequested;
        std::this_thread::yield();
    }
    if (!IsHttps(mUrl))
    {
        CLog::Log("web", LogLevel::Error,
                  "Preview refused, only https addresses are opened: ", mUrl);
        mStopRequested.store(1);
        return;
    }
    int status = -1;
    std::unique_ptr<juce::InputStream> stream = mSource->Open(mUrl, status);
    if (stream != nullptr)
    {
        auto capped = std::make_unique<CappedInputStream>(std::move(stream), kMaxStreamBytes);
        juce::AudioFormatReader* reader = mFormat.createReaderFor(capped.release(), true);
        if (reader != nullptr)
        {
            // Must come before startThread, as it stops this same thread when an older source is
            // still waiting.
            DisposeNext();
            mNextThread->startThread();
            auto readerSource = std::make_unique<juce::AudioFormatReaderSource>(reader, true);
            mNext = std::make_unique<juce::BufferingAudioSource>(
                readerSource.release(), *mNextThread, true, kBufferedSamples, 2);
            mNext->prepareToPlay(std::max(mBlockSize, 1), mSampleRate);
            // Comes last, because from this store on MixInto may take mNext, which has to be fully
            // prepared.
            mStart.store(kRequested);
            return;
        }
        CLog::Log("web", LogLevel::Error, "Cannot read audio stream from url ", mUrl,
                  " | Error code: ", status);
    }
    // A failed open or an unreadable format also fades out the preview that is still playing.
    mStopRequested.store(1);
}

void PreviewStreamPlayer::SetGainTarget(float target) noexcept
{
    if (target == mGainTarget)
    {
        return;
    }
    mGainTarget = target;
    if (mGainStepsToTarget > 0)
    {
        mGainCountdown = mGainStepsToTarget;
        // Starts from the current gain, so a reversed fade does not jump: at 0.5 with target 0 and
        // 4 steps, each step is -0.125.
        mGainStep = (mGainTarget - mGainCurrent) / static_cast<float>(mGainStepsToTarget);
    }
    else
    {
        mGainCurrent = mGainTarget;
        mGainCountdown = 0;
    }
}

float PreviewStreamPlayer::NextGain() noexcept
{
    if (mGainCountdown <= 0)
    {
        return mGainTarget;
    }
    --mGainCountdown;
    // The last step takes the target itself, not a rounded sum; MixInto's test for a gain of
    // exactly 0 relies on this.
    mGainCurrent = mGainCountdown > 0 ? mGainCurrent + mGainStep : mGainTarget;
    return mGainCurrent;
}

void PreviewStreamPlayer::MixInto(float* const* outputs, int numOutputChannels,
                                  int numSamples) noexcept
{
    int expected = kRequested;
    if (mStart.compare_exchange_strong(expected, kSwapping))
    {
        std::swap(mActive, mNext);
        // The threads swap along with the sources, so each source stays with the thread that
        // buffers it. The old source is now in mNext, where TimerStep or the next Start disposes
        // of it.
        std::swap(mActiveThread, mNextThread);
        SetGainTarget(1.0f);
        mStart.store(kIdle);
    }
    // Checked after the start, so a stop pending in the same block wins.
    if (mStopRequested.exchange(0) != 0)
    {
        SetGainTarget(0.0f);
    }
    // A block larger than the render buffer is skipped rather than growing the buffer here.
    if (mActive != nullptr && outputs != nullptr && numOutputChannels > 0 && numSamples > 0 &&
        numSamples <= mRender.getNumSamples())
    {
        mPlaying.store(1);
        const float gain = NextGain();
        juce::AudioSourceChannelInfo info(&mRender, 0, numSamples);
        mActive->getNextAudioBlock(info);
        const float* left = mRender.getReadPointer(0);
        const float* right = mRender.getReadPointer(1);
        if (numOutputChannels >= 2)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                outputs[0][i] += gain * left[i];
                outputs[1][i] += gain * right[i];
            }
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                // One output channel gets the average: 0.8 and 0.4 give 0.6 before the gain.
                outputs[0][i] += gain * 0.5f * (left[i] + right[i]);
            }
        }
    }
    if (mPlaying.load() != 0 && mGainCurrent == 0.0f && mGainCountdown == 0)
    {
        mFinished.store(1);
        mPlaying.store(0);
    }
}

bool PreviewStreamPlayer::TimerStep()
{
    std::lock_guard<std::mutex> lock(mStartMutex);
    // Idle with a source in mNext means a leftover from a swap or a withdrawn start. In the other
    // states the source is still wanted by MixInto.
    if (mStart.load() == kIdle && mNext != nullptr)
    {
        DisposeNext();
    }
    // Set by MixInto once a fade out has reached zero. The result is false for that one call and
    // true otherwise.
    if (mFinished.exchange(0) != 0)
    {
        mActiveThread->stopThread(-1);
        mActive.reset();
        return false;
    }
    return true;
}
} // namespace Kestavo::ZuzevuvEda
