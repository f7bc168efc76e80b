#pragma once

#include "DeclarativeUI/components/RootDisplay.h"
#include "DispatchUntil.h"
#include "GLTestWindow.h"
#include "PathTools.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "performance/GLFrameStatisticsReceiver.h"
#include "rootview/BaseView.h"
#include "rootview/ProductInformation.h"
#include "rootview/ViewComp.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::RootViewTest
{
using JuceKestavoLib::IButton;
using JuceKestavoLib::IMessagePopup;
using JuceKestavoLib::MessagePopup;
using JuceKestavoLib::DeclarativeUI::BaseView;
using JuceKestavoLib::DeclarativeUI::IProductInformationProvider;
using JuceKestavoLib::DeclarativeUI::RootDisplay;
using JuceKestavoLib::DeclarativeUI::RootDisplays;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using JuceKestavoLib::DeclarativeUI::UIBuilder;
using JuceKestavoLib::DeclarativeUI::ViewComp;

using Kestavo::TestSupport::DispatchUntil;

/** Product information whose links item names a resources page. */
class FakeInformation : public IProductInformationProvider
{
public:
    std::string GetJsonInfo(int32_t itemId) const override
    {
        return itemId == kLinksItem ? mLinks : std::string();
    }

    std::string mLinks = R"({"ResourcesUrl": "https://example.com/resources", "FAQUrl": ""})";
};

/** The view with a host window that can be hidden and a counted rebuild. */
class TestView : public BaseView
{
public:
    using BaseView::BaseView;

    bool IsHostWindowVisible() const override { return mHostVisible.load(); }

    bool ResetBrowserState() override
    {
        ++mResets;
        return true;
    }

    std::atomic<bool> mHostVisible{true};
    int mResets = 0;
};

/** Fills its viewport with red through OpenGL; counts its context set-ups and where they ran. */
class RedGLChild : public SmartComponent
{
public:
    RedGLChild()
        : SmartComponent("gl-child")
    {
        SetNeedsGLRepaint(true);
        // Its OpenGL drawing is all it shows: the software picture of the root leaves its area.
        setOpaque(true);
    }

    void RenderOpenGL() override
    {
        using namespace juce::gl;
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex2f(-1.0f, -1.0f);
        glVertex2f(1.0f, -1.0f);
        glVertex2f(1.0f, 1.0f);
        glVertex2f(-1.0f, 1.0f);
        glEnd();
        ++mRenders;
    }

    void NewOpenGLContextCreated() override
    {
        if (!juce::MessageManager::existsAndIsCurrentThread())
        {
            mContextSetUpOffTheMessageThread = true;
        }
        ++mContexts;
        SmartComponent::NewOpenGLContextCreated();
    }

    std::atomic<int> mRenders{0};
    std::atomic<int> mContexts{0};
    std::atomic<bool> mContextSetUpOffTheMessageThread{false};
};

/** Counts the root's frames and reads one pixel of each (the frame is current when called). */
class FrameProbe : public JuceKestavoLib::Performance::GLFrameStatisticsReceiver
{
public:
    void ReceiveFrameStatistics(
        const JuceKestavoLib::Performance::FrameStatistics& statistics) noexcept override
    {
        using namespace juce::gl;
        ++mFrames;
        mLastRenderMs =
            statistics.values[JuceKestavoLib::Performance::FrameStatistics::kRenderOpenGL];
        const int x = mX.load();
        const int y = mWindowHeight.load() - 1 - mY.load();
        GLubyte rgba[4] = {0, 0, 0, 0};
        // A frame that repaints the components ends with their image's frame buffer bound: the
        // frame's own pixels are the window's.
        GLint bound = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(bound));
        mPixel = (uint32_t{rgba[3]} << 24) | (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) |
                 uint32_t{rgba[2]};
    }

    std::atomic<int> mFrames{0};
    std::atomic<float> mLastRenderMs{-1.0f};
    std::atomic<int> mX{0};
    std::atomic<int> mY{0};
    std::atomic<int> mWindowHeight{0};
    std::atomic<uint32_t> mPixel{0};
};

/**
 * Closes the view, and so its context, when it goes: declared after a frame receiver of the test's
 * own, it keeps the receiver alive for the frames the closing context still delivers, however the
 * test ends.
 */
struct ViewClosedFirst
{
    std::unique_ptr<TestView>& mView;

    ~ViewClosedFirst() { mView.reset(); }
};

/**
 * A root named as the editor's, its test builder and a view of 200 × 120, with the per-user data
 * root in a temporary folder and the displays restored afterwards.
 */
class RootViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestSupport::PrepareTestDisplay());
        setenv(kDataRootVariable, mDataRoot.Path().c_str(), 1);
        mRoot.setBounds(0, 0, 200, 120);
        mRoot.setVisible(true);
        mRoot.SetUrlOpener(
            [this](const std::string& url)
            {
                mOpened.push_back(url);
                return true;
            });
        mBuilder.SetInformationProvider(&mInformation);
    }

    void TearDown() override
    {
        mView.reset();
        RootDisplays::Replace({}, {});
    }

    /** The view around the root, on the desktop when asked. */
    TestView& OpenView(bool onDesktop)
    {
        mView = std::make_unique<TestView>(&mBuilder, &mRoot, false);
        mRoot.SetBaseView(mView.get());
        mRoot.FitBaseViewToRoot();
        if (onDesktop)
        {
            mView->addToDesktop(0);
            mView->setVisible(true);
        }
        return *mView;
    }

    /** Displays of one size and scale for the root and the builder. */
    static void StandOn(juce::Rectangle<int> userArea, double scale)
    {
        RootDisplays::Replace(
            [userArea, scale](juce::Point<int>) {
                return std::optional<RootDisplay>(RootDisplay{userArea, userArea, scale});
            },
            [scale] { return scale; });
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mDataRoot;
    /**
     * The data root is named before the builder is made: the first builder of the process makes
     * the resources, which keep the per-user folder they find then. Found later, it would be the
     * user's own, which every test program running meanwhile shares.
     */
    bool mDataRootNamed = setenv(kDataRootVariable, mDataRoot.Path().c_str(), 1) == 0;
    FakeInformation mInformation;
    std::vector<std::string> mOpened;
    /** Outlives the builder, which may keep a controller of it. */
    TestSupport::TestParameterControllerGenerator mParameters;
    ViewComp mRoot{"JUCED_VIEW_COMP"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
    std::unique_ptr<TestView> mView;
};
} // namespace Kestavo::RootViewTest
