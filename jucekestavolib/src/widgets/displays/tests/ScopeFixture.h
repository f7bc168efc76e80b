#pragma once

#include "GLTestWindow.h"
#include "LogCapture.h"
#include "Midi/BasicMidiAssignmentManager.h"
#include "TestParameterController.h"
#include "TestRootView.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "graphics/feedback/FeedbackStreamBuffer.h"
#include "widgets/displays/DisplayWidgets.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

// The oscilloscopes and the OpenGL knob built from inline GUI XML by the UI builder with the
// display widgets registered as the editor registers them, on the test parameter model: a stream
// parameter whose controller answers a real feedback stream at 48 kHz, a frequencies parameter of
// four floats, and numbers.

namespace Kestavo::ScopeTest
{

/** A colour as "AARRGGBB", for failure messages. */
inline std::string Text(juce::Colour c)
{
    return c.toDisplayString(true).toStdString();
}

constexpr int32_t kStreamId = 5;
constexpr int32_t kFrequenciesId = 6;
constexpr int32_t kPlainId = 7;
constexpr int32_t kKnobId = 8;
constexpr int32_t kOddFrequenciesId = 9;
constexpr float kRate = 48000.0f;

/** The engine's side of a stream: blocks of 256 samples of a sine pushed at the stream's pace
    by a thread of its own, as the audio thread pushes after each engine block. */
class SineFeeder
{
public:
    static constexpr size_t kBlock = 256;

    SineFeeder(JuceKestavoLib::FeedbackStreamBuffer& stream, double hz, float amplitude)
        : mThread(
              [this, &stream, hz, amplitude]
              {
                  std::vector<float> block(kBlock);
                  const double rate = stream.GetSampleRate();
                  const auto blockTime = std::chrono::duration<double>(kBlock / rate);
                  auto next = std::chrono::steady_clock::now();
                  uint64_t position = 0;
                  while (!mStop.load())
                  {
                      for (float& sample : block)
                      {
                          sample = amplitude *
                                   static_cast<float>(std::sin(
                                       2.0 * M_PI * hz * static_cast<double>(position++) / rate));
                      }
                      mPushed += stream.Push(block.data(), block.size());
                      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          blockTime);
                      std::this_thread::sleep_until(next);
                  }
              })
    {
    }

    ~SineFeeder()
    {
        mStop = true;
        mThread.join();
    }

    SineFeeder(const SineFeeder&) = delete;
    SineFeeder& operator=(const SineFeeder&) = delete;

    uint64_t GetPushed() const { return mPushed.load(); }

private:
    std::atomic<bool> mStop{false};
    std::atomic<uint64_t> mPushed{0};
    std::thread mThread;
};

/** A table row's name as a test name: its text with every other character than a letter or a
    digit as "_". */
template <class Case> std::string CaseName(const ::testing::TestParamInfo<Case>& row)
{
    std::string name = row.param.mName;
    for (char& c : name)
    {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

class ScopeFixture : public ::testing::Test
{
protected:
    ScopeFixture()
    {
        mStream.SetSampleRate(kRate);
        TestSupport::TestParameter& stream = mModel.AddParameter(kStreamId, "STREAM");
        stream.mIsData = true;
        stream.mDataLength = 8;
        stream.mData.assign(8, 0);
        stream.mStream = &mStream;
        TestSupport::TestParameter& frequencies = mModel.AddParameter(kFrequenciesId, "FREQS");
        frequencies.mIsData = true;
        frequencies.mDataLength = 16;
        TestSupport::TestParameter& odd = mModel.AddParameter(kOddFrequenciesId, "FREQS18");
        odd.mIsData = true;
        odd.mDataLength = 18;
        mModel.AddParameter(kPlainId, "PLAIN");
        mModel.AddParameter(kKnobId, "KNOB").mMidiAssignable = true;
        mRoot.setBounds(0, 0, 300, 200);
        mRoot.setVisible(true);
    }

    ~ScopeFixture() override
    {
        mWindow.reset();
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        if (mRoot.isOnDesktop())
        {
            mRoot.removeFromDesktop();
        }
    }

    /** Builds the elements (the children of a "gui" root) afresh and answers the component of
        that name and type. */
    template <class T> T& Build(const std::string& elements, const std::string& name = "O")
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(
            mRoot, &JuceKestavoLib::BasicMidiAssignmentManager::GetInstance());
        JuceKestavoLib::RegisterDisplayWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->SetParameterModel(mModel);
        mBuilder->Build("<gui>" + elements + "</gui>");
        T* found = dynamic_cast<T*>(mBuilder->Find(name));
        if (found == nullptr)
        {
            throw std::runtime_error("no " + std::string(typeid(T).name()) + " named " + name);
        }
        return *found;
    }

    /** The build's error message without its "(file:line)", empty when it builds. */
    template <class T> std::string BuildError(const std::string& elements)
    {
        try
        {
            Build<T>(elements);
        }
        catch (const std::exception& error)
        {
            const std::string text = error.what();
            const size_t open = text.rfind('(');
            return open != std::string::npos && text.back() == ')' ? text.substr(0, open) : text;
        }
        return {};
    }

    /** A scope "O" of that tag and size on STREAM and FREQS. */
    template <class T>
    T& BuildScope(const std::string& tag, int width, int height,
                  const std::string& attributes = R"(zoom="1")", int x = 0, int y = 0)
    {
        return Build<T>("<" + tag + R"( title="O" x=")" + std::to_string(x) + R"(" y=")" +
                        std::to_string(y) + R"(" w=")" + std::to_string(width) + R"(" h=")" +
                        std::to_string(height) + "\" " + attributes +
                        R"( param="STREAM"><multiple_params param="FREQS"/></)" + tag + ">");
    }

    /** The frequencies parameter takes the floats (through the view's controller, notified). */
    template <class Scope> static void SetFrequencies(Scope& scope, const std::vector<float>& hz)
    {
        std::vector<uint8_t> bytes(hz.size() * sizeof(float));
        if (!hz.empty())
        {
            std::memcpy(bytes.data(), hz.data(), bytes.size());
        }
        scope.GetController(kFrequenciesId).SetValueFromData(bytes.data(), bytes.size(), true);
    }

    /** Puts the root on the desktop, so that its widgets show. */
    void Show()
    {
        mRoot.addToDesktop(0);
        mRoot.setVisible(true);
    }

    /** Dispatches messages (real JUCE timers) until the condition holds or the time is up. */
    static bool RunUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
            {
                return false;
            }
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        }
        return true;
    }

    /** Pushes the samples into the stream as one engine block would. */
    void Push(const std::vector<float>& samples)
    {
        ASSERT_EQ(mStream.Push(samples.data(), samples.size()), samples.size());
    }

    /** Opens the root in an OpenGL window (so that its widgets show), once. False, with the
        failure reported, without a context. */
    bool OpenWindow()
    {
        if (mWindow == nullptr)
        {
            mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, mRoot.getWidth(),
                                                                  mRoot.getHeight(), &mRoot);
            mRoot.Bind(mWindow->GetContext());
        }
        if (!mWindow->WaitForContext())
        {
            ADD_FAILURE() << mWindow->GetProblem();
            return false;
        }
        return true;
    }

    /** One OpenGL frame of the root view with the widget in it, read back (y from the top);
        invalid without a context. */
    juce::Image RenderFrame(JuceKestavoLib::DeclarativeUI::SmartComponent& widget)
    {
        widget.AttachToGLContext();
        juce::Image pixels;
        if (!OpenWindow())
        {
            return pixels;
        }
        EXPECT_TRUE(mWindow->RenderFrame([&] { pixels = mWindow->ReadPixels(); }));
        return pixels;
    }

    /** Writes the picture into VELTRANE_TEST_PICTURES when set. */
    static void Save(const juce::Image& picture, const std::string& name)
    {
        const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
        if (folder == nullptr || !picture.isValid())
        {
            return;
        }
        juce::File file = juce::File(folder).getChildFile(name + ".png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    JuceKestavoLib::FeedbackStreamBuffer mStream;
    SmartTest::TestRootView mRoot;
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
    TestSupport::LogCapture mLog;
};
} // namespace Kestavo::ScopeTest
