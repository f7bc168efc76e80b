// The destination editor's popup under the display's real pointer (XTest): an owner that takes
// the popup when the pointer enters it, the popup shown under it, kept while the pointer moves
// into it and back onto the owner, hidden once the pointer left both; the screen is grabbed
// while it shows.

#include "../DestinationEditorFixture.h"
#include "../ModulationTestDisplay.h"
#include "DeclarativeUI/mouseentergroup/MouseEnterGroup.h"
#include "PointerGesture.h"
#include "TestXDisplay.h"

#include <gtest/gtest.h>

namespace Kestavo::ModulationTest
{
namespace
{
/** An owner as the drag sources are: the pointer entering its mouse group attaches the popup. */
class HoverOwner : public TestOwner, public MouseEnterGroup
{
public:
    explicit HoverOwner(const std::string& name)
        : TestOwner(name)
        , MouseEnterGroup(this)
    {
    }

    void OnMouseEnterGroup(const juce::MouseEvent& /*event*/) override
    {
        mMouseOver = true;
        if (mEditor != nullptr)
        {
            mEditor->SetOwner(this);
        }
    }

    void OnMouseExitGroup(const juce::MouseEvent& /*event*/) override { mMouseOver = false; }

    IModulationEditor* mEditor = nullptr;
};

class DestinationEditorPointerTest : public DestinationEditorFixture
{
protected:
    ~DestinationEditorPointerTest() override
    {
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

    std::unique_ptr<TestSupport::PointerGesture> mGesture;
};

TEST_F(DestinationEditorPointerTest, ThePopupFollowsTheRealPointerOverItsOwnerAndItself)
{
    mBuilder->AddFactory("hoverowner",
                         [](const XmlNode*, const std::string& name, SShared&) -> SmartComponent*
                         { return new HoverOwner(name); });
    Build(R"(<hoverowner title="O" x="40" y="20" w="60" h="20" bg-color="#FF6060A0"/>)" +
          SlotEditor(R"(offset-x-from-source="10")", Rows(3)));
    auto& editor = WidgetAs<DestinationEditorWithSlots>("E");
    WidgetAs<HoverOwner>("O").mEditor = &editor;
    SetSlot(0, 0, 0, 0.8f);
    SetSlot(3, 1, 0, 0.3f);
    mRoot->setTopLeftPosition(40, 40);
    mRoot->addToDesktop(0);
    mRoot->setVisible(true);
    mGesture = std::make_unique<TestSupport::PointerGesture>(*mRoot);
    TestSupport::PointerGesture::Pump(100);
    ASSERT_TRUE(mGesture->IsReady());
    mGesture->GetShot().ParkPointer({0, 0, 600, 500});
    TestSupport::PointerGesture::Pump(50);

    ASSERT_TRUE(mGesture->MoveTo(At("O", 30, 10)));
    ASSERT_TRUE(WaitFor([&editor] { return editor.isVisible(); }));
    EXPECT_EQ(editor.getPosition(), juce::Point<int>(50, 40)) << "under the owner";
    EXPECT_EQ(Widget("E Dest 2 Text").GetText(), "D3");
    EXPECT_FALSE(Widget("E Dest 3 Container").isVisible());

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
        juce::File file = juce::File(folder).getChildFile("destination-editor-on-screen.png");
        file.deleteFile();
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(picture, stream);
    }
    // Row 1's container beside its text, and the popup's own background below row 2.
    EXPECT_EQ(picture.getPixelAt(50 + 5 + 2, 40 + 5 + 14), juce::Colour(0xFF303840u));
    EXPECT_EQ(picture.getPixelAt(50 + 5 + 2, 40 + 65 + 14), juce::Colour(0xFF202020u));

    // Into the popup, back onto the owner: it stays.
    ASSERT_TRUE(mGesture->MoveTo(At("E", 20, 50)));
    TestSupport::PointerGesture::Pump(150);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(editor.IsHovered());
    ASSERT_TRUE(mGesture->MoveTo(At("O", 30, 10)));
    TestSupport::PointerGesture::Pump(150);
    EXPECT_TRUE(editor.isVisible());

    // Away from both: hidden 50 ms later.
    ASSERT_TRUE(mGesture->MoveTo(At("O", 30, 200)));
    EXPECT_TRUE(WaitFor([&editor] { return !editor.isVisible(); }));
}
} // namespace
} // namespace Kestavo::ModulationTest
