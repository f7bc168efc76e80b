/*
 * Provides the common base for the sample tests: a writer for sound files, a builder that knows
 * the sample widgets, and a fixture with one waveform viewer on a path parameter. A test writes a
 * file into the temporary folder, builds the viewer from text and hands it the path. SetPath
 * delivers the path bytes alone, while Load also calls the timer callback that does the loading.
 * BuildViewer replaces the builder and the root's children, so a viewer from an earlier call must
 * not be used after it.
 */
#pragma once

#include "LogCapture.h"
#include "Samples/SampleWaveformViewer.h"
#include "Samples/SampleWidgets.h"
#include "SignalRecorder.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestRootView.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <sndfile.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::SamplesTest
{

/** Writes frames x channels samples, value(frame, channel), with libsndfile. */
inline std::string WriteSound(const TestSupport::TempFolder& folder, const std::string& name,
                              int channels, int64_t frames, int rate, int format,
                              const std::function<float(int64_t, int)>& value)
{
    const std::string path = folder.File(name);
    // Zeroed first, as libsndfile also reads fields of this struct that are not set here. When
    // writing, rate, channels and format must be filled in before sf_open.
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
    {
        // With no file handle to ask, sf_strerror(nullptr) gives the reason of the last failed
        // open.
        throw std::runtime_error(sf_strerror(nullptr));
    }
    std::vector<float> data(static_cast<size_t>(frames * channels));
    for (int64_t f = 0; f < frames; ++f)
    {
        for (int c = 0; c < channels; ++c)
        {
            // Samples are interleaved, frame after frame: in a stereo file frame 2, channel 1
            // lands at index 2 * 2 + 1 = 5.
            data[static_cast<size_t>(f * channels + c)] = value(f, c);
        }
    }
    // This call counts frames, not single values, so the channel count must not be multiplied in.
    sf_writef_float(file, data.data(), frames);
    // Closing completes the header and flushes the data; the path is returned afterwards so that a
    // reader finds a finished file.
    sf_close(file);
    return path;
}

/** The builder with the sample widgets over the test model. */
class SampleUiBuilder : public TestSupport::TestUiBuilder
{
public:
    SampleUiBuilder(JuceKestavoLib::DeclarativeUI::SmartComponent& root,
                    TestSupport::TestParameterControllerGenerator& model)
        : TestUiBuilder(root)
    {
        // The widget creators and the model must both be in place before Build, which looks up the
        // tags and the param names.
        JuceKestavoLib::RegisterSampleWidgets(GetCreatorCatalogue());
        SetParameterModel(model);
    }
};

/**
 * A root of 401 x 200 and a viewer "V" on the data parameter "PATH" (id 3, 1024 bytes);
 * the sample files live in a temporary folder.
 */
class SampleViewerFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 401;
    static constexpr int kHeight = 200;
    static constexpr int32_t kPathId = 3;

    SampleViewerFixture()
    {
        mRoot.setSize(kWidth, kHeight);
        TestSupport::TestParameter& path = mModel.AddParameter(kPathId, "PATH");
        path.mIsData = true;
        path.mIsFilePath = true;
        path.mDataLength = 1024;
    }

    ~SampleViewerFixture() override
    {
        // The builder and the widgets are removed here, ahead of the model and the JUCE
        // initialiser, which are members and are destroyed after this body.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    JuceKestavoLib::SampleWaveformViewer& BuildViewer(const std::string& attributes = {})
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<SampleUiBuilder>(mRoot, mModel);
        // The attributes are pasted into the tag as they are, so they must be written as
        // name="value" pairs. The size repeats kWidth and kHeight as text and has to change with
        // them.
        mBuilder->Build(
            R"(<gui><samplewaveformviewer title="V" x="0" y="0" w="401" h="200" param="PATH" )" +
            attributes + "/></gui>");
        auto* viewer = dynamic_cast<JuceKestavoLib::SampleWaveformViewer*>(mBuilder->Find("V"));
        if (viewer == nullptr)
        {
            throw std::runtime_error("no viewer");
        }
        return *viewer;
    }

    /** The path as the parameter's data, notified to the viewer. */
    static void SetPath(JuceKestavoLib::SampleWaveformViewer& viewer, const std::string& bytes)
    {
        viewer.SetValueFromData(kPathId, reinterpret_cast<const uint8_t*>(bytes.data()),
                                bytes.size(), true);
    }

    /** Sets the path and fires the load timer as JUCE would. */
    static void Load(JuceKestavoLib::SampleWaveformViewer& viewer, const std::string& path)
    {
        SetPath(viewer, path);
        // The callback is called directly, so the test needs no running message loop and no
        // waiting for the timer.
        viewer.timerCallback(JuceKestavoLib::SampleWaveformViewer::kLoadTimer);
    }

    std::string Mono48k(const std::string& name = "mono.wav")
    {
        // One second of a 100 Hz sine: 48000 frames with a cycle of 480 frames. The first peak of
        // 0.5 falls on frame 120, a quarter of a cycle in.
        return WriteSound(mFolder, name, 1, 48000, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                          [](int64_t f, int)
                          { return 0.5f * std::sin(2.0f * 3.14159265f * f / 480.0f); });
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    SmartTest::TestRootView mRoot;
    std::unique_ptr<SampleUiBuilder> mBuilder;
    TestSupport::TempFolder mFolder;
    TestSupport::LogCapture mLog;
};
} // namespace Kestavo::SamplesTest
