// The effect's editor in windows of a VST 2 host on the test's X display: its size, the picture
// it paints into the host's window, a host that opens it twice or gives no usable window, and a
// module that goes away afterwards without leaving anything behind.
#include "EditorShot.h"
#include "HostWindow.h"
#include "TempFolder.h"
#include "Vst2TestHost.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace
{
using Veltrane::Render::EditorShot;
using Veltrane::Vst2Test::HostWindow;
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
        ASSERT_TRUE(mHost.IsLoaded()) << mHost.GetLoadError();
        ASSERT_NE(mHost.Open(), nullptr);
        ASSERT_NE(mHost.GetEffect()->flags & effFlagsHasEditor, 0);
    }

    void TearDown() override { mHost.Close(); }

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

        // The editor paints on its own thread: the host's window holds one colour (its black)
        // until then, a picture as stable as the editor's.
        EditorShot shot;
        ASSERT_TRUE(shot.IsOpen());
        size_t colours = 0;
        for (int attempt = 0; attempt < 20 && colours <= 1; ++attempt)
        {
            const auto image = shot.GrabWhenStable(0, 0, width, height, Pause);
            ASSERT_TRUE(image.has_value()) << "the editor's picture did not settle";
            colours = std::set<uint32_t>(image->mPixels.begin(), image->mPixels.end()).size();
            if (colours <= 1)
            {
                Pause(500);
            }
        }
        EXPECT_GT(colours, 1u) << "the host's window shows one colour";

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
    EXPECT_EQ(mHost.Call(effEditOpen, 0, 0, window.Id()), 1);
    EXPECT_EQ(window.Children().size(), 1u);
    mHost.Call(effEditClose);
}

TEST_F(Vst2EditorTest, ASecondOpenWithoutCloseMovesTheEditor)
{
    const auto [width, height] = EditorSize();
    HostWindow first(width, height);
    HostWindow second(width, height);
    ASSERT_EQ(mHost.Call(effEditOpen, 0, 0, first.Id()), 1);
    EXPECT_EQ(first.Children().size(), 1u);
    ASSERT_EQ(mHost.Call(effEditOpen, 0, 0, second.Id()), 1);
    EXPECT_TRUE(first.Children().empty());
    EXPECT_EQ(second.Children().size(), 1u);
    mHost.Call(effEditClose);
    EXPECT_TRUE(second.Children().empty());
    // A wheel step goes to the open editor only; without one it is not taken.
    EXPECT_EQ(
        mHost.Call(effVendorSpecific, static_cast<int>(0x73744341), 0x57686565, nullptr, 1.0f), 0);
}
} // namespace
