#pragma once
// What veltrane-render hands to its plug-in renderer module (veltraneRenderPlugin.so), which hosts
// a VST3 bundle through JUCE's own VST3 hosting. Plain data only: the module carries its own JUCE
// and VST3 SDK, so nothing of either crosses between the tool and the module.

#include <cstddef>
#include <cstdint>

extern "C"
{
    /** One timed event: a MIDI message, or a host parameter change (normalized value). */
    struct VeltranePluginEvent
    {
        double mTime = 0.0; // seconds from the start
        std::int32_t mIsParameter = 0;
        std::uint8_t mStatus = 0;
        std::uint8_t mData1 = 0;
        std::uint8_t mData2 = 0;
        std::uint32_t mParamId = 0;
        float mValue = 0.0f;
    };

    struct VeltranePluginRequest
    {
        const char* mBundle = nullptr;    // the .vst3 bundle folder
        const char* mStateFile = nullptr; // a state chunk (a preset file) to set first, or null
        double mSampleRate = 48000.0;
        std::int32_t mBlockFrames = 512;
        std::int64_t mFrames = 0;                     // frames to render into each channel
        const VeltranePluginEvent* mEvents = nullptr; // in time order
        std::size_t mEventCount = 0;
        const std::uint32_t* mSetIds = nullptr; // host parameter ids set before the first block
        const float* mSetValues = nullptr;
        std::size_t mSetCount = 0;
    };

    /**
     * Renders the request into `left` and `right` (mFrames samples each). Returns 0 when done,
     * otherwise 1 with a message in `error` (cut to `errorSize`).
     */
    using VeltraneRenderThroughPluginFunction = int (*)(const VeltranePluginRequest* request,
                                                        float* left, float* right, char* error,
                                                        std::size_t errorSize);

    /** One thing the editor receives before its picture: a click (kind 0, at x, y in editor
        pixels), a typed text (kind 1, printable ASCII) or a named key (kind 2: "Return",
        "Escape", "Tab", "Left", "Right", "Up", "Down", a letter or a digit). A click or a key
        holds the modifier keys of mModifiers: 1 Shift, 2 Ctrl, 4 Alt. */
    struct VeltraneShotStep
    {
        std::int32_t mKind = 0;
        std::int32_t mX = 0;
        std::int32_t mY = 0;
        const char* mText = nullptr;
        std::int32_t mModifiers = 0;
    };

    /** A picture of the bundle's editor, of the whole screen, or both. */
    struct VeltranePluginEditorRequest
    {
        const char* mBundle = nullptr;          // the .vst3 bundle folder
        const char* mImagePath = nullptr;       // a PNG when it ends in ".png", a PPM otherwise;
                                                // null: no picture of the editor
        const std::uint32_t* mSetIds = nullptr; // host parameter ids set before the editor opens
        const float* mSetValues = nullptr;
        std::size_t mSetCount = 0;
        const std::int32_t* mClicks = nullptr; // x, y pairs in editor pixels, in order
        std::size_t mClickCount = 0;           // pairs
        double mTimeoutSeconds = 10.0;         // the cap of each wait for a settled picture
        bool mHold = false;                    // press at mHoldX, mHoldY after the clicks and
        std::int32_t mHoldX = 0;               // keep the button down for the last picture
        std::int32_t mHoldY = 0;
        const VeltraneShotStep* mSteps = nullptr; // when given, in place of the clicks
        std::size_t mStepCount = 0;
        const char* mStateFile = nullptr; // a state chunk (a preset file) to set first, or null
        // The whole screen once the steps are done, as mImagePath is written; null for none
        const char* mScreenPath = nullptr;
    };

    /**
     * Opens the bundle's editor, sets the state and the values, waits for a settled picture,
     * clicks through XTest (each followed by a new settled picture) and writes the last picture,
     * then the screen's. Returns 0 when done, otherwise 1 with a message in `error` (no file is
     * written then).
     */
    using VeltraneShootPluginEditorFunction = int (*)(const VeltranePluginEditorRequest* request,
                                                      char* error, std::size_t errorSize);
}

/** The exported name of the editor picture's entry point. */
inline constexpr const char* kVeltraneShootPluginEditor = "VeltraneShootPluginEditor";

/** The entry point's exported name. */
inline constexpr const char* kVeltraneRenderThroughPlugin = "VeltraneRenderThroughPlugin";

extern "C"
{
    /** What veltrane-bench --instances asks: N instances of one bundle, one after another. */
    struct VeltranePluginInstancesRequest
    {
        const char* mBundle = nullptr; // the .vst3 bundle folder
        double mSampleRate = 48000.0;
        std::int32_t mBlockFrames = 512;
        std::int32_t mInstances = 1;
    };

    /**
     * The cost of one instance, from its creation to the end of its first block: wall time, CPU
     * time of the whole process (the plug-in's own threads included) and the growth of the
     * process's resident memory (bytes; negative when pages were given back).
     */
    struct VeltranePluginInstanceFigures
    {
        double mWallSeconds = 0.0;
        double mCpuSeconds = 0.0;
        double mResidentGrowth = 0.0;
        // The first instance only: the wall time of reading the bundle's factory, which JUCE's
        // hosting does through a scan instance of its own (created, initialized, terminated).
        double mScanSeconds = 0.0;
    };

    /**
     * Creates the request's instances one after another and keeps them all alive until the last
     * one has played its block, as a host opening a project does; writes one figure set per
     * instance into `figures` (mInstances of them). The first instance's figures include loading
     * the bundle's module. Returns 0 when done, otherwise 1 with a message in `error`.
     */
    using VeltraneBenchPluginInstancesFunction =
        int (*)(const VeltranePluginInstancesRequest* request,
                VeltranePluginInstanceFigures* figures, char* error, std::size_t errorSize);
}

/** The exported name of the instance bench's entry point. */
inline constexpr const char* kVeltraneBenchPluginInstances = "VeltraneBenchPluginInstances";

extern "C"
{
    /** What veltrane-bench --at-rest asks: one instance, played with no note in real time. */
    struct VeltranePluginAtRestRequest
    {
        const char* mBundle = nullptr; // the .vst3 bundle folder
        double mSampleRate = 48000.0;
        std::int32_t mBlockFrames = 512;
        double mSettleSeconds = 5.0;   // played before the measure starts
        double mMeasureSeconds = 25.0; // the measured time
        std::int32_t mWithEditor = 0;  // 1: the editor is open (needs an X display)
    };

    /** One thread of the process: its name and the CPU time it took while measured. */
    struct VeltranePluginThreadFigure
    {
        char mName[24] = {};
        double mCpuSeconds = 0.0;
        // 1: a thread of the host alone (its own timers and, with the editor closed, its message
        // loop), not of the plug-in
        std::int32_t mHost = 0;
    };

    inline constexpr std::size_t kVeltraneAtRestMaxThreads = 96;

    struct VeltranePluginAtRestFigures
    {
        double mWallSeconds = 0.0; // the measured time
        std::int32_t mBlocks = 0;  // host blocks played while measured
        // CPU time of the audio thread inside the plug-in's process calls while measured; the
        // rest of that thread's time ("audio") is the host's loop: its waits and wake-ups
        double mProcessSeconds = 0.0;
        std::int32_t mThreadCount = 0;
        // "audio" is the host's audio thread (the plug-in's processing), "message" the host's
        // message thread while it serves the plug-in's editor; the others go by the names they
        // gave themselves.
        VeltranePluginThreadFigure mThreads[kVeltraneAtRestMaxThreads];
    };

    /**
     * Opens the bundle's first plug-in, prepares it, calls it from a thread of its own in real
     * time (a block every block period, silent input, no MIDI) while the calling thread runs the
     * message loop, with the editor open when asked; after the settle time, samples the CPU time
     * of every thread of the process over the measured time. Returns 0 when done, otherwise 1
     * with a message in `error`.
     */
    using VeltraneBenchPluginAtRestFunction = int (*)(const VeltranePluginAtRestRequest* request,
                                                      VeltranePluginAtRestFigures* figures,
                                                      char* error, std::size_t errorSize);
}

/** The exported name of the at-rest bench's entry point. */
inline constexpr const char* kVeltraneBenchPluginAtRest = "VeltraneBenchPluginAtRest";
