#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class FeedbackStreamBuffer;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "oscilloscope": the audio of an engine feedback stream as a steady waveform of one common
 * period of the notes being played, with the stream's sample rate and the period printed over it.
 *
 * Parameters, in this order: the stream parameter (its controller answers the live stream,
 * IParameterController::GetFeedbackStream; the parameter's bytes are never read as an address)
 * and the frequencies parameter (32-bit floats in Hz, one per note).
 *
 * Reading (the 20 ms timer): the samples produced since the last read (elapsed time x rate,
 * never more than the stream's ring holds) are appended to the sample buffer; once the buffer
 * holds more than two windows, a trigger crossing is searched, the window from it is resampled to
 * one value per pixel column and the widget repaints. A silent stream is drawn once and then left
 * as it is while it stays silent. The stream is asked for again at every tick: a missing one
 * unbinds the widget (the start-up timer polls every 100 ms), another one (or a new rate) binds
 * it afresh. Samples that are not finite are read as 0.
 * @thread message
 */
class Oscilloscope : public DeclarativeUI::SmartComponent,
                     public DeclarativeUI::IViewControlled,
                     public juce::Timer
{
public:
    /** Polls the stream parameter every 100 ms until a stream is bound. @thread message */
    class InitTimer : public juce::Timer
    {
    public:
        InitTimer(Oscilloscope& owner, int32_t streamId)
            : mOwner(owner)
            , mStreamId(streamId)
        {
        }

        ~InitTimer() override { stopTimer(); }

        void timerCallback() override;

    private:
        Oscilloscope& mOwner;
        int32_t mStreamId;
    };

    static constexpr int kReadPeriodMs = 20;
    static constexpr int kPollPeriodMs = 100;
    /** The longest period shown, in seconds. */
    static constexpr float kMaxPeriod = 0.08f;
    static constexpr float kStartPeriod = 0.02f;
    /** Frequencies kept at most (a longer frequency data is read up to here), which keeps the
        period's pairwise merging, cubic in the count, short. */
    static constexpr size_t kMaxFrequencies = 256;
    static constexpr uint32_t kCurveColour = 0xFF21DD98u;

    /**
     * The widget on its two parameters (paramIds: the stream's, then the frequencies'); the
     * frequencies vector takes the frequency data's length / 4 floats. A frequencies parameter
     * that is not a data parameter (or missing) throws CException "[Oscilloscope] Paremeter used
     * for frequencies data is not a data.".
     */
    Oscilloscope(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds);
    ~Oscilloscope() override;

    /** "oscilloscope": the parameters ("param", then the listed ones), the widget, then its
        attributes. Failures are CException. */
    static std::unique_ptr<Oscilloscope> Create(const XmlNode* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    /** The factory of both scopes: the parameters ("param", then the listed ones; none throws
        "Attribute (param) required not defined"), the widget, its binding and tooltip, then
        ReadAttributes. Defined for Oscilloscope and OpenGLOscilloscope. */
    template <class Scope>
    static std::unique_ptr<Scope> CreateScope(const XmlNode* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    /** "zoom" (node, then its predefined style), read as C reads a float in the C locale,
        whatever LC_NUMERIC the host set; a value that is not finite is logged and ignored. */
    void ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    // SmartComponent.
    /** Starts the 100 ms start-up timer; period 0.02 s and its window. */
    void UpdateAfterChildrenLoading() override;
    /** The texts and the curve. */
    void PaintSmartComponent(juce::Graphics& g) override;
    /** The inherited layout, then one zero per pixel column. */
    void LayoutChildren() override;
    /** Becoming shown lets the next tick draw even a silent stream. */
    void NotifyShowingChanged(bool showing) override;

    /** The stream parameter binds (or unbinds) its stream; the frequencies parameter is copied;
        -1: both. */
    void UpdateViewFromModel(int32_t id) override;

    /** One read and draw; see the class comment. */
    void timerCallback() override;

    /**
     * The common period of the frequencies (Hz): the periods 1/f of the frequencies above 0 and
     * below the sample rate (others ignored; with none, nothing changes), periods dividing one
     * another exactly merged, then pairs merged until one remains (a near divisor within 5 % of
     * the longer gives the longer one); at most kMaxPeriod. The window is that period in samples,
     * at least one.
     */
    void ComputePeriod();

    /**
     * The fractional index of the first crossing from searchStart on: at 0 rising for a signal
     * crossing zero, at its mid level rising for an entirely positive one and falling for an
     * entirely negative one; the first pair alone when none is found after the start, else 0.
     * @thread any
     */
    static float FindTrigger(const std::vector<float>& samples, int64_t searchStart);

    /**
     * The window of samples from t cubically resampled to display.size() values (samples at or
     * beyond t + window, before 0 or past the buffer count as 0). @thread any
     */
    static void Resample(const std::vector<float>& samples, float t, int32_t window,
                         std::vector<float>& display);

protected:
    /** The new values are ready: a repaint here, an OpenGL redraw in the OpenGL variant. */
    virtual void DisplayChanged();

    // What the OpenGL variant reads.
    const std::vector<float>& GetDisplayValues() const { return mDisplay; }

    float GetZoom() const { return mZoom; }

    int32_t GetStreamId() const { return mStreamId; }

private:
    friend class OscilloscopeTestAccess;

    /** The steady clock in nanoseconds. @thread any */
    static int64_t Now();

    bool IsBound() const { return mStream != nullptr; }

    /** "Sample rate : <rate> Hz" and "Period : <period> s", "%f" in the C locale. */
    std::string GetSampleRateText() const;
    std::string GetPeriodText() const;

    /** Binds the stream when it is live with a valid rate (buffer emptied, rate, period, search
        start, minimum count, read time now); else unbinds. Answers whether it is bound. */
    bool Bind(FeedbackStreamBuffer* stream);
    /** The stream is gone: the read timer stops and the start-up timer polls. */
    void Unbind();
    void ReadFrequencies();
    /** Steps 1 and 2 of a tick: the period when the frequencies changed, then the new samples.
        False when the tick ends there. */
    bool ReadStream();

    std::vector<float> mDisplay;
    float mZoom = 1.0f;
    bool mWasSilent = false;
    bool mShownAgain = false;
    float mSampleRate = 44100.0f;
    float mPeriod = kStartPeriod;
    int32_t mWindow = 882;
    std::vector<float> mFrequencies;
    bool mFrequenciesChanged = false;
    float mTriggerPosition = 0.0f;
    int64_t mSearchStart = 0;
    bool mConsumed = false;
    int64_t mLastReadTime = 0;
    int64_t mNow = 0;
    int32_t mSamplesRead = 0;
    int32_t mMinimumSampleCount = 0;
    FeedbackStreamBuffer* mStream = nullptr; // not owned, asked for again at every tick
    std::vector<float> mSampleBuffer;
    int32_t mStreamId = -1;
    int32_t mFrequenciesId = -1;
    InitTimer mInitTimer;
    int32_t mDrawCount = 0;
    std::vector<float> mPeriods; // ComputePeriod's working list
};
} // namespace Kestavo::JuceKestavoLib
