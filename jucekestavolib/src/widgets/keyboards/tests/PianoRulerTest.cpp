#include "widgets/keyboards/PianoRuler.h"

#include "KeyboardsFixture.h"
#include "SignalRecorder.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/keyboards/PianoRulerTestAccess.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::KeyboardsTest
{
namespace
{
using JuceKestavoLib::PianoRuler;
using JuceKestavoLib::PianoRulerTestAccess;
using JuceKestavoLib::ZoomableComponent;

constexpr uint32_t kText = 0xFFFF0000u;
constexpr uint32_t kBorder = 0xFF00FF00u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

/**
 * A ruler "R" (40 x 240, notes 36 .. 59, a row 10 pixels high) beside a zoomable view "Z"
 * (200 x 240) of a 480 pixels high content "Content", built from GUI XML with the displays'
 * and the keyboards' widgets.
 */
class PianoRulerTest : public KeyboardsFixture
{
protected:
    PianoRulerTest()
    {
        JuceKestavoLib::RegisterDisplayWidgets(mBuilder.GetCreatorCatalogue());
        mRoot.setBounds(0, 0, 400, 300);
    }

    static std::string Zoomable()
    {
        return R"(<zoomablecomponent title="Z" x="40" y="0" w="200" h="240" )"
               R"(attached_comp="Content"><component title="Content" x="0" y="0" w="200" )"
               R"(h="480"/></zoomablecomponent>)";
    }

    static std::string Ruler(const std::string& attributes = {})
    {
        return R"(<pianoruler title="R" x="0" y="0" w="40" h="240" minimum-midi-note="36" )"
               R"(nb-notes="24" text-color="#FFFF0000" border-color="#FF00FF00" )"
               R"(white-keys-color="#FFFFFFFF" black-keys-color="#FF000000" )" +
               attributes + "/>";
    }

    PianoRuler& BuildRuler(const std::string& attributes = R"(zoomable-comp="Z")")
    {
        Build(Zoomable() + Ruler(attributes));
        auto* zoomable = dynamic_cast<ZoomableComponent*>(mBuilder.Find("Z"));
        if (zoomable == nullptr)
        {
            throw std::runtime_error("no zoomable Z");
        }
        // The editor lays its components out once the GUI is loaded.
        zoomable->resized();
        return R();
    }

    PianoRuler& R()
    {
        auto* ruler = dynamic_cast<PianoRuler*>(mBuilder.Find("R"));
        if (ruler == nullptr)
        {
            throw std::runtime_error("no ruler R");
        }
        return *ruler;
    }

    juce::Component& Content() { return *mBuilder.Find("Content"); }

    juce::Image Paint()
    {
        juce::Image image(juce::Image::ARGB, R().getWidth(), R().getHeight(), true);
        juce::Graphics g(image);
        R().PaintSmartComponent(g);
        return image;
    }

    static uint32_t At(const juce::Image& image, int x, int y)
    {
        return image.getPixelAt(x, y).getARGB();
    }

    /** The strongest alpha of the text colour's pixels in the box (0: no text there). */
    static int TextAlpha(const juce::Image& image, juce::Rectangle<int> box)
    {
        int strongest = 0;
        for (int y = std::max(0, box.getY()); y < std::min(image.getHeight(), box.getBottom()); ++y)
        {
            for (int x = std::max(0, box.getX()); x < std::min(image.getWidth(), box.getRight());
                 ++x)
            {
                const juce::Colour colour = image.getPixelAt(x, y);
                if (colour.getRed() > 0 && colour.getGreen() == 0 && colour.getBlue() == 0)
                {
                    strongest = std::max(strongest, static_cast<int>(colour.getAlpha()));
                }
            }
        }
        return strongest;
    }

    /** The label box above a line: the left half, as high as the font and one more. */
    juce::Rectangle<int> LabelAbove(int y)
    {
        const int h =
            juce::roundToInt(R().GetCurrentDrawable().GetTextPart().GetFont().getHeight());
        return {0, y - (h + 1), 20, h + 1};
    }

    void Press(float x, float y) { R().mouseDown(MouseAt(R(), x, y)); }

    void DragTo(float x, float y) { R().mouseDrag(MouseAt(R(), x, y)); }

    void Hover(int note)
    {
        const auto slot = TestSupport::SlotOf<void(int)>(R(), "SetHoveredNote");
        ASSERT_TRUE(slot);
        slot(note);
    }
};

TEST_F(PianoRulerTest, RowsShadeTheKeysInTheRightHalfFromTheHighestNoteDown)
{
    BuildRuler();
    const juce::Image image = Paint();
    for (int row = 0; row < 24; ++row)
    {
        const int note = 59 - row;
        const int y = row * 10 + 5;
        EXPECT_EQ(At(image, 30, y), IsBlackKeyNote(note) ? kBlack : kWhite) << note;
    }
    // The left half carries only labels and lines.
    for (int y = 15; y < 60; y += 10)
    {
        EXPECT_EQ(At(image, 5, y), 0u) << y;
    }
    EXPECT_TRUE(IsBlackKeyNote(37) && IsBlackKeyNote(39) && IsBlackKeyNote(42) &&
                IsBlackKeyNote(44) && IsBlackKeyNote(46));
}

TEST_F(PianoRulerTest, OctavesAreNamedAboveTheLineUnderEachCAndFsAreMarked)
{
    BuildRuler();
    const juce::Image image = Paint();
    // Under note 48 (C2): a full line, "C2" above it; under 36 (C1), at the bottom edge, "C1".
    EXPECT_EQ(At(image, 5, 120), kBorder);
    EXPECT_EQ(At(image, 30, 120), kBorder);
    EXPECT_EQ(TextAlpha(image, LabelAbove(120)), 255);
    EXPECT_EQ(TextAlpha(image, LabelAbove(240)), 255);
    // Under the Fs 53 and 41: the right half only.
    for (const int y : {70, 190})
    {
        EXPECT_EQ(At(image, 30, y), kBorder) << y;
        EXPECT_NE(At(image, 5, y), kBorder) << y;
    }
    // Nothing between the labels.
    EXPECT_EQ(TextAlpha(image, {0, 125, 20, 40}), 0);
}

TEST_F(PianoRulerTest, TheHoveredNoteIsLabelledAboveItsLine)
{
    BuildRuler();
    Hover(40);
    EXPECT_EQ(PianoRulerTestAccess::GetHoveredNote(R()), 40);
    const juce::Image image = Paint();
    // "E1" under the row of 40: the line at (36 - 40 + 24) x 10.
    EXPECT_EQ(At(image, 5, 200), kBorder);
    EXPECT_EQ(At(image, 30, 200), kBorder);
    if (const char* shots = std::getenv("VELTRANE_SHOT_DIR"))
    {
        // Four times larger over grey, for the eye.
        juce::Image large(juce::Image::ARGB, 160, 960, true, juce::SoftwareImageType());
        {
            juce::Graphics g(large);
            g.fillAll(juce::Colour(0xFF808080u));
            g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
            g.drawImage(image, 0, 0, 160, 960, 0, 0, 40, 240);
        }
        const juce::File target =
            juce::File(juce::String(shots)).getChildFile("piano-ruler-hovered-40.png");
        target.deleteFile();
        juce::FileOutputStream out(target);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(large, out);
    }
    const int alpha = TextAlpha(image, LabelAbove(200));
    EXPECT_GE(alpha, 200);
    EXPECT_LE(alpha, 204);

    Hover(-1);
    const juce::Image cleared = Paint();
    EXPECT_EQ(TextAlpha(cleared, LabelAbove(200)), 0);
    EXPECT_NE(At(cleared, 5, 200), kBorder);
}

TEST_F(PianoRulerTest, ACLabelThatWouldOverlapTheHoveredOneKeepsOnlyItsRightHalfLine)
{
    BuildRuler();
    Hover(49);
    const juce::Image image = Paint();
    // The hovered line at 110; the C2 label's box would end at 119.
    EXPECT_EQ(At(image, 5, 110), kBorder);
    EXPECT_EQ(At(image, 30, 120), kBorder);
    EXPECT_NE(At(image, 5, 120), kBorder);
    // Only the hovered label is written: nothing at full alpha.
    EXPECT_LT(TextAlpha(image, LabelAbove(120)), 255);
}

TEST_F(PianoRulerTest, DraggingRightZoomsAroundThePointer)
{
    PianoRuler& ruler = BuildRuler();
    ASSERT_EQ(PianoRulerTestAccess::GetZoomable(ruler), mBuilder.Find("Z"));
    EXPECT_TRUE(ruler.getMouseCursor() == juce::MouseCursor(juce::MouseCursor::DraggingHandCursor));
    Press(20.0f, 100.0f);
    DragTo(30.0f, 100.0f);
    EXPECT_EQ(Content().getBounds(), juce::Rectangle<int>(0, -10, 200, 528));
    // The top moves by trunc(y x (f - 1)) again, from where it is.
    DragTo(40.0f, 100.0f);
    EXPECT_EQ(Content().getY(), -20);
    EXPECT_EQ(Content().getHeight(), 580);
    // Left zooms out, never below the view's height, and the content keeps covering the view.
    DragTo(-5000.0f, 100.0f);
    EXPECT_EQ(Content().getHeight(), 240);
    EXPECT_EQ(Content().getY(), 0);
}

TEST_F(PianoRulerTest, TheZoomStopsAtMaxZoomTimesTheDeclaredHeight)
{
    BuildRuler(R"(zoomable-comp="Z" max-zoom="1.5")");
    Press(20.0f, 0.0f);
    for (int step = 1; step <= 10; ++step)
    {
        DragTo(20.0f + 10.0f * static_cast<float>(step), 0.0f);
        EXPECT_LE(Content().getHeight(), 720);
    }
    // The last step's single-precision factor may leave it a pixel short.
    EXPECT_GE(Content().getHeight(), 719);
    DragTo(5000.0f, 0.0f);
    EXPECT_LE(Content().getHeight(), 720) << "a drag of thousands of pixels";
    EXPECT_GE(Content().getHeight(), 719);
}

TEST_F(PianoRulerTest, DraggingDownScrollsTheContentWhileItCoversTheView)
{
    BuildRuler();
    Content().setTopLeftPosition(0, -100);
    Press(20.0f, 50.0f);
    DragTo(23.0f, 70.0f);
    EXPECT_EQ(Content().getY(), -80);
    DragTo(23.0f, 170.0f);
    EXPECT_EQ(Content().getY(), 0) << "the top stops at the view's";
    DragTo(23.0f, -5000.0f);
    EXPECT_EQ(Content().getY(), -240) << "the bottom stops at the view's";
}

TEST_F(PianoRulerTest, AContentWithoutHeightIsNotZoomed)
{
    BuildRuler();
    // GUI XML refuses a height of 0; a layout may still leave the content so.
    Content().setSize(200, 0);
    Press(20.0f, 50.0f);
    EXPECT_NO_THROW(DragTo(2000.0f, 50.0f));
    EXPECT_EQ(Content().getHeight(), 0);
}

TEST_F(PianoRulerTest, TheZoomableViewMustExistAndBeOne)
{
    EXPECT_NE(BuildError(Zoomable() + Ruler(R"(zoomable-comp="Nowhere")"))
                  .find("Mandatory component Nowhere not found."),
              std::string::npos);
    mRoot.DeleteAllSmartChildren();
    TestSupport::TestUiBuilder other(mRoot);
    JuceKestavoLib::RegisterKeyboardWidgets(other.GetCreatorCatalogue());
    std::string error;
    try
    {
        other.Build(R"(<gui><component title="L" x="40" y="0" w="10" h="10"/>)" +
                    Ruler(R"(zoomable-comp="L")") + "</gui>");
    }
    catch (const std::exception& e)
    {
        error = e.what();
    }
    EXPECT_NE(error.find("Mandatory component L has wrong type."), std::string::npos) << error;
}

TEST_F(PianoRulerTest, BadNoteRangesAreRefused)
{
    struct Row
    {
        const char* mAttributes;
        bool mBuilds;
    };

    const Row rows[] = {{R"(minimum-midi-note="0" nb-notes="128")", true},
                        {R"(minimum-midi-note="127" nb-notes="1")", true},
                        {R"(minimum-midi-note="0" nb-notes="0")", false},
                        {R"(minimum-midi-note="0" nb-notes="129")", false},
                        {R"(minimum-midi-note="-1" nb-notes="10")", false},
                        {R"(minimum-midi-note="100" nb-notes="29")", false},
                        {R"(minimum-midi-note="0" nb-notes="-5")", false}};
    int built = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mAttributes);
        TestSupport::TestUiBuilder builder(mRoot);
        JuceKestavoLib::RegisterKeyboardWidgets(builder.GetCreatorCatalogue());
        std::string error;
        try
        {
            builder.Build(std::string(R"(<gui><pianoruler title="P)") + std::to_string(built++) +
                          R"(" x="0" y="0" w="40" h="240" )" + row.mAttributes + "/></gui>");
        }
        catch (const std::exception& e)
        {
            error = e.what();
        }
        if (row.mBuilds)
        {
            // Built without a view: the missing name is refused once the GUI is loaded.
            EXPECT_EQ(error.find("bad note range"), std::string::npos) << error;
        }
        else
        {
            EXPECT_NE(error.find("PianoRuler P" + std::to_string(built - 1) + ": bad note range"),
                      std::string::npos)
                << error;
        }
    }
}
} // namespace
} // namespace Kestavo::KeyboardsTest
