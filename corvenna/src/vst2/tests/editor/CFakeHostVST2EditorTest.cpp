// The built module's editor opened by the wrapper's VST 2 host in an AAX view container whose
// window is an X11 window of the test on the suite's display.
#include "CFakeHostVST2.h"
#include "Corvenna_Parameters.h"
#include "EditorShot.h"
#include "HostWindow.h"
#include "TempFolder.h"
#include "Vst3TestContext.h"
#include "aax/AAX_IViewContainer.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace Kestavo::Corvenna
{
namespace
{
using Veltrane::Render::EditorShot;

// Hands the host a window the test owns and keeps each size it asks for, so the test can check how
// many requests came as well as their values.
struct WindowContainer : AAX_IViewContainer
{
    int32_t GetType() override { return AAX_eViewContainer_Type_X11Window; }

    void* GetPtr() override { return mPtr; }

    // Reports that no modifier key is held.
    AAX_Result GetModifiers(uint32_t* modifiers) override
    {
        *modifiers = 0;
        return AAX_SUCCESS;
    }

    AAX_Result SetViewSize(AAX_Point& size) override
    {
        mSizes.emplace_back(static_cast<int>(size.horz), static_cast<int>(size.vert));
        return AAX_SUCCESS;
    }

    AAX_Result HandleParameterMouseDown(const char*, uint32_t) override { return AAX_SUCCESS; }

    AAX_Result HandleParameterMouseDrag(const char*, uint32_t) override { return AAX_SUCCESS; }

    AAX_Result HandleParameterMouseUp(const char*, uint32_t) override { return AAX_SUCCESS; }

    void* mPtr = nullptr;
    std::vector<std::pair<int, int>> mSizes;
};

/** Whether the screen from the origin shows more than one colour, waiting up to a minute: the
    editor paints on the module's own message thread. */
bool ShowsAPicture(const EditorShot& shot, int width, int height)
{
    // 240 tries, 250 ms apart, make up the minute; the first grab with a picture ends the wait
    // early.
    for (int attempt = 0; attempt < 240; ++attempt)
    {
        const auto image = shot.Grab(0, 0, width, height);
        // A failed grab or a window of one plain colour (a set of size 1) counts as not painted
        // yet and is tried again.
        if (image.has_value() &&
            std::set<uint32_t>(image->mPixels.begin(), image->mPixels.end()).size() > 1)
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
}

TEST(CFakeHostVST2EditorTest, TheEditorOpensInTheContainerAndTheFirstTickSizesIt)
{
    // Declared first, so the folder outlives the window and the host. The variable is set before
    // the host is constructed with the module's path.
    TestSupport::TempFolder dataRoot;
    ::setenv("VELTRANE_DATA_ROOT", dataRoot.Path().c_str(), 1);
    TestSupport::HostWindow window(1400, 900);
    ASSERT_TRUE(window.IsOpen()) << "no X display";
    EditorShot shot;
    ASSERT_TRUE(shot.IsOpen());

    Vst3Test::RecordingController controller;
    Corvenna_Parameters parameters;
    parameters.Initialize(&controller);
    CFakeHostVST2 host(&parameters, VELTRANE_VST3_MODULE);
    ASSERT_TRUE(host.Init());
    host.Setup();
    WindowContainer container;
    container.mPtr = window.Id();
    // The second round shows that CloseGUI leaves the host able to open an editor again in the
    // same container.
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        // Each opening is judged by its own requests; sizes left from the first would break the
        // comparison below.
        container.mSizes.clear();
        host.CreateGUI(&container);
        // Starting from zero makes the assertions below fail if GetViewSize writes nothing.
        float width = 0.0f;
        float height = 0.0f;
        host.GetViewSize(width, height);
        ASSERT_GT(width, 100.0f);
        ASSERT_GT(height, 100.0f);
        const std::vector<unsigned long> children = window.Children();
        ASSERT_EQ(children.size(), 1u) << "the editor's window inside the container's";
        // Three ticks against one expected entry: a repeated request would make the vector longer,
        // a missing one would leave it empty.
        for (int tick = 0; tick < 3; ++tick)
        {
            EXPECT_EQ(host.OnTimer(), 0);
        }
        EXPECT_EQ(container.mSizes, (std::vector<std::pair<int, int>>{
                                        {static_cast<int>(width), static_cast<int>(height)}}))
            << "the first tick sizes the container, later ones do not";
        EXPECT_TRUE(ShowsAPicture(shot, static_cast<int>(width), static_cast<int>(height)));
        host.CloseGUI();
        EXPECT_TRUE(window.Children().empty());
    }
    // Quit comes before Uninitialize, because the host was given a pointer to these parameters.
    host.Quit();
    parameters.Uninitialize();
}
} // namespace
} // namespace Kestavo::Corvenna
