// The effect's editor in windows of a VST 2 host on the test's X display: its size, the picture
// it paints into the host's window, a host that opens it twice or gives no usable window, and a
// module that goes away afterwards without leaving anything behind.
#include "EditorShot.h"
#include "HostWindow.h"
#include "TempFolder.h"
#include "TourOffered.h"
#include "Vst2TestHost.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace
{
using Kestavo::TestSupport::HostWindow;
using Veltrane::Render::EditorShot;
using Veltrane::Vst2Test::Vst2TestHost;

void Pause(int32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

class Vst2EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("VELTRANE_DATA_ROOT", mDataRoot.Path().c_str(), 1);
        // Not a first start: the tour's offer would cover the panel.
        ASSERT_TRUE(Kestavo::TestSupport::MarkTourOffered(mDataRoot.Path()));
        ASSERT_TRUE(mHost.IsLoaded()) << mHost.GetLoadError();
        ASSERT_NE(mHost.Open(), nullptr);
        ASSERT_NE(mHost.GetEffect()->flags & effFlagsHasEditor, 0);
    }

    /** The editor's size as the effect gives it. */
    std::pair<int, int> EditorSize()
    {
        ERect* rect = nullptr;
        EXPECT_EQ(mHost.Call(effEditGetRect, 0, 0, &rect), 1);
        if (rect == nullptr)
        {
            ADD_FAILURE() << "no rectangle";
            return {0, 0};
        }
        return {rect->right - rect->left, rect->bottom - rect->top};
    }

    /**
     * Waits for the editor's picture in the topmost host window (at the screen's origin). The
     * editor paints on the plug-in's own message thread, whose toolkit is the module's and not
     * this program's, so the wait for a painted frame that asks the toolkit of the grabbing
     * process cannot see it: the window holds one colour (its black) until the first paint, and
     * the wait ends at the first grab that holds more (up to a minute on a loaded machine).
     */
    static bool ShowsAPicture(int width, int height)
    {
        EditorShot shot;
        if (!shot.IsOpen())
        {
            return false;
        }
        for (int attempt = 0; attempt < 240; ++attempt)
        {
            const auto image = shot.Grab(0, 0, width, height);
            if (image.has_value() &&
                std::set<uint32_t>(image->mPixels.begin(), image->mPixels.end()).size() > 1)
            {
                return true;
            }
            Pause(250);
        }
        return false;
    }

    Kestavo::TestSupport::TempFolder mDataRoot;
    Vst2TestHost mHost{VELTRANE_VST3_MODULE};
};

TEST_F(Vst2EditorTest, TheEditorShowsInTheHostsWindowAndTheModuleLeavesCleanly)
{
    const auto [width, height] = EditorSize();
    ASSERT_GT(width, 100);
    ASSERT_GT(height, 100);
    ERect* again = nullptr;
    mHost.Call(effEditGetRect, 0, 0, &again);
    ERect* first = nullptr;
    mHost.Call(effEditGetRect, 0, 0, &first);
    EXPECT_EQ(again, first) << "the rectangle lives as long as the effect";

    {
        HostWindow window(width, height);
        ASSERT_TRUE(window.IsOpen()) << "no X display";
        ASSERT_EQ(mHost.Call(effEditOpen, 0, 0, window.Id()), 1);
        const std::vector<unsigned long> children = window.Children();
        ASSERT_EQ(children.size(), 1u);
        EXPECT_EQ(window.SizeOf(children[0]), std::make_pair(width, height));
        EXPECT_EQ(mHost.Call(effEditIdle), 0);

        EXPECT_TRUE(ShowsAPicture(width, height)) << "the host's window shows one colour";

        mHost.Call(effEditClose);
        EXPECT_TRUE(window.Children().empty()) << "the editor stays in the host's window";
    }
    // The effect goes, then its module: the sanitizer build checks that nothing is left.
    EXPECT_TRUE(mHost.Unload());
}

TEST_F(Vst2EditorTest, NoWindowOrAnIdThatNamesNoWindowIsRefused)
{
    EXPECT_EQ(mHost.Call(effEditOpen, 0, 0, nullptr), 0);
    EXPECT_EQ(mHost.Call(effEditOpen, 0, 0, HostWindow::GoneWindowId()), 0);
    mHost.Call(effEditClose);

    // The effect is unharmed: a real window gets the editor.
    const auto [width, height] = EditorSize();
    HostWindow window(width, height);
    ASSERT_EQ(mHost.Call(effEditOpen, 0, 0, window.Id()), 1);
    EXPECT_EQ(window.Children().size(), 1u);
    // Shown before it closes, as a host shows it: JUCE 7.0.5 closing an OpenGL context whose
    // first frame is still being made leaves the GL driver's buffers behind, not the effect's.
    EXPECT_TRUE(ShowsAPicture(width, height));
    mHost.Call(effEditClose);
}

TEST_F(Vst2EditorTest, ASecondOpenWithoutCloseMovesTheEditor)
{
    const auto [width, height] = EditorSize();
    HostWindow first(width, height);
    ASSERT_EQ(mHost.Call(effEditOpen, 0, 0, first.Id()), 1);
    EXPECT_EQ(first.Children().size(), 1u);
    EXPECT_TRUE(ShowsAPicture(width, height)); // before it moves (see above)
    HostWindow second(width, height);
    ASSERT_EQ(mHost.Call(effEditOpen, 0, 0, second.Id()), 1);
    EXPECT_TRUE(first.Children().empty());
    EXPECT_EQ(second.Children().size(), 1u);
    EXPECT_TRUE(ShowsAPicture(width, height)) << "the editor does not paint in its new window";
    mHost.Call(effEditClose);
    EXPECT_TRUE(second.Children().empty());
    // A wheel step goes to the open editor only; without one it is not taken.
    EXPECT_EQ(
        mHost.Call(effVendorSpecific, static_cast<int>(0x73744341), 0x57686565, nullptr, 1.0f), 0);
}
} // namespace
