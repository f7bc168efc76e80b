// A whole modulation drag under the display's real pointer (XTest): a source in its container
// pressed and moved past the drag delay, carried onto a drag destination whose source editor is
// a matrix of three sources by two destinations (with sidechain knobs, so that its drop zones
// come with it), then released there, moved off, or carried on
// into the open popup; the screen is grabbed while the pending knob shows.

#include "../DestinationEditorFixture.h"
#include "../ModulationTestDisplay.h"
#include "PointerGesture.h"
#include "TestXDisplay.h"
#include "widgets/modulation/ModulationDragDest.h"
#include "widgets/modulation/ModulationDragSource.h"
#include "widgets/modulation/SourceEditors.h"

#include <gtest/gtest.h>

namespace Kestavo::ModulationTest
{
namespace
{
// The matrix's amounts: source s on destination d at 2000 + s + 3 d.
constexpr int32_t kAmounts = 2000;
constexpr int32_t kAmountOfSource1OnDest0 = kAmounts + 1;

class ModulationDragPointerTest : public DestinationEditorFixture
{
protected:
    ModulationDragPointerTest()
    {
        for (int n = 0; n < 6; ++n)
        {
            mModel.AddParameter(kAmounts + n, "MA" + std::to_string(n)).mValue = 0.5f;
        }
        Reset();
    }

    ~ModulationDragPointerTest() override
    {
        // The drag image fades out on the desktop's animator: gone before the display closes.
        TestSupport::PointerGesture::WaitFor(
            [] { return !juce::Desktop::getInstance().getAnimator().isAnimating(); });
        mGesture.reset();
        if (mRoot != nullptr && mRoot->isOnDesktop())
        {
            mRoot->removeFromDesktop();
        }
    }

    juce::Point<int> At(const std::string& name, int x, int y) const
    {
        return TestSupport::PointerGesture::OnScreen(Widget(name), x, y);
    }

    float Value(int32_t id) const { return mModel.FindParameter(id)->mValue; }

    void BuildWindow()
    {
        std::string knobs;
        for (int j = 1; j <= 3; ++j)
        {
            knobs += R"(<softknob title="M Amount )" + std::to_string(j) +
                     R"(" param="MA0" x="0" y="0" w="60" h="60"/>)";
            knobs += R"(<softknob title="M Sidechain )" + std::to_string(j) +
                     R"(" param="MA0" x="0" y="0" w="30" h="30"/>)";
        }
        Build(R"(<draggable_modulation_container title="C" x="0" y="0" w="400" h="300">)"
              R"(<modulation_drag_source title="Src" x="20" y="20" w="60" h="30" source-index="1")"
              R"( bg-color="#FF00C000"/>)"
              R"(<modulation_drag_dest title="Dst" x="200" y="40" w="60" h="60" dest-index="0")"
              R"( source-editor-name="M" bg-color="#FF404080">)"
              R"(<softknob title="K" type="modulation" param="Amount0" x="5" y="5" w="50" h="50">)"
              R"(<multiple_params title="mod-amount" param="Amount1"/></softknob>)"
              R"(</modulation_drag_dest>)"
              R"(<source-editor-with-matrix title="M" x="0" y="0" w="10" h="10" hide="1")"
              R"( nb-src="3" nb-dest="2" src-limit="3" bg-color="#FF202020")"
              R"( src-colors="#FFFF0000,#FF00FF00,#FF0000FF">)"
              R"(<multiple_params title="first-amount" param="MA0"/>)" +
              knobs + "</source-editor-with-matrix></draggable_modulation_container>");
        mRoot->setTopLeftPosition(40, 40);
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
        mGesture = std::make_unique<TestSupport::PointerGesture>(*mRoot);
        TestSupport::PointerGesture::Pump(100);
        mGesture->GetShot().ParkPointer({0, 0, 600, 500});
        TestSupport::PointerGesture::Pump(50);
    }

    /** Presses the source and moves inside it until its drag has started. */
    bool StartDrag()
    {
        auto& source = WidgetAs<ModulationDragSource>("Src");
        bool ok = mGesture->MoveTo(At("Src", 20, 15)) && mGesture->Button(1, true);
        ok = mGesture->MoveTo(At("Src", 30, 15)) && ok;
        // Small moves until the 150 ms delay has passed and the drag runs.
        for (int i = 0; i < 100 && !source.IsDragging(); ++i)
        {
            ok = mGesture->MoveTo(At("Src", 30 + (i % 2 == 0 ? 2 : 0), 15)) && ok;
            TestSupport::PointerGesture::Pump(10);
        }
        return ok && source.IsDragging();
    }

    std::unique_ptr<TestSupport::PointerGesture> mGesture;
};

TEST_F(ModulationDragPointerTest, ASourceCarriedOntoADestinationAssignsItWhileOverIt)
{
    BuildWindow();
    ASSERT_TRUE(mGesture->IsReady());
    auto& editor = WidgetAs<SourceEditorWithMatrix>("M");
    auto& dest = WidgetAs<ModulationDragDestComponent>("Dst");
    ASSERT_EQ(dest.GetSourceEditor(), &editor);

    // Over the destination: the amount of (1, 0) is 0.625 and the popup shows it pending.
    ASSERT_TRUE(StartDrag());
    ASSERT_TRUE(mGesture->MoveTo(At("Dst", 30, 30)));
    ASSERT_TRUE(WaitFor([this] { return Value(kAmountOfSource1OnDest0) == 0.625f; }));
    ASSERT_TRUE(WaitFor([&editor] { return editor.isVisible(); }));
    ASSERT_EQ(editor.GetDisplayedModulations().size(), 1u);
    EXPECT_TRUE(editor.GetDisplayedModulations()[0].mIsPending);
    EXPECT_EQ(BoundId("M Amount 1"), kAmountOfSource1OnDest0);

    const juce::Point<int> origin = mRoot->getScreenPosition();
    std::optional<Veltrane::Render::ShotImage> shot = mGesture->GetShot().GrabWhenStable(
        origin.x, origin.y, 400, 300, [](int32_t ms) { TestSupport::PointerGesture::Pump(ms); });
    ASSERT_TRUE(shot.has_value());
    juce::Image picture(juce::Image::RGB, shot->mWidth, shot->mHeight, false);
    for (int y = 0; y < shot->mHeight; ++y)
    {
        for (int x = 0; x < shot->mWidth; ++x)
        {
            picture.setPixelAt(x, y, juce::Colour(shot->At(x, y) | 0xFF000000u));
        }
    }
    if (const char* folder = std::getenv("VELTRANE_TEST_PICTURES"))
    {
        juce::File file = juce::File(folder).getChildFile("modulation-drag-on-screen.png");
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(picture, stream);
    }

    // Released there: kept, the popup refreshed without the pending mark.
    ASSERT_TRUE(mGesture->Button(1, false));
    ASSERT_TRUE(WaitFor([&editor] { return !editor.mPendingModulation.has_value(); }));
    TestSupport::PointerGesture::Pump(100);
    EXPECT_EQ(Value(kAmountOfSource1OnDest0), 0.625f);
    ASSERT_FALSE(editor.GetDisplayedModulations().empty());
    EXPECT_FALSE(editor.GetDisplayedModulations()[0].mIsPending);
}

TEST_F(ModulationDragPointerTest, MovingOffBeforeTheReleaseTakesTheAssignmentBack)
{
    BuildWindow();
    ASSERT_TRUE(mGesture->IsReady());
    ASSERT_TRUE(StartDrag());
    ASSERT_TRUE(mGesture->MoveTo(At("Dst", 30, 30)));
    ASSERT_TRUE(WaitFor([this] { return Value(kAmountOfSource1OnDest0) == 0.625f; }));
    ASSERT_TRUE(mGesture->MoveTo(At("Dst", -80, 30)));
    EXPECT_TRUE(WaitFor([this] { return Value(kAmountOfSource1OnDest0) == 0.5f; }));
    ASSERT_TRUE(mGesture->Button(1, false));
    TestSupport::PointerGesture::Pump(100);
    EXPECT_EQ(Value(kAmountOfSource1OnDest0), 0.5f);
}

TEST_F(ModulationDragPointerTest, CarriedOnIntoTheOpenPopupTheAssignmentGoesAndThePopupStays)
{
    BuildWindow();
    ASSERT_TRUE(mGesture->IsReady());
    auto& editor = WidgetAs<SourceEditorWithMatrix>("M");
    Write(kAmounts, 0.8f); // source 0 already modulates destination 0
    ASSERT_TRUE(StartDrag());
    ASSERT_TRUE(mGesture->MoveTo(At("Dst", 30, 30)));
    ASSERT_TRUE(WaitFor([&editor] { return editor.isVisible(); }));
    ASSERT_EQ(editor.GetDisplayedModulations().size(), 2u);
    const juce::Point<int> first = Widget("M Amount 1").getPosition();
    const juce::Rectangle<int> popup = editor.getScreenBounds();
    ASSERT_TRUE(mGesture->MoveTo(popup.getCentre()));
    EXPECT_TRUE(WaitFor([this] { return Value(kAmountOfSource1OnDest0) == 0.5f; }));
    TestSupport::PointerGesture::Pump(100);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(Widget("M Amount 1").getPosition(), first) << "the knobs keep their places";
    EXPECT_EQ(Value(kAmounts), 0.8f);
    ASSERT_TRUE(mGesture->Button(1, false));
    TestSupport::PointerGesture::Pump(100);
}
} // namespace
} // namespace Kestavo::ModulationTest
