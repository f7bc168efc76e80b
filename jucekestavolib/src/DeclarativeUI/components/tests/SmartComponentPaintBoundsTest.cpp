/*
 * Paints a body that draws outside its own bounds, and reads single pixels inside it, beside it
 * and far from it. Each table row is turned into XML, built under a root view and painted in
 * software, with or without the root's frame preparation first. Frozen rows go on through a fixed
 * sequence: snapshot, change of colour, paint, thaw, paint. A separate test fades such a component
 * through JUCE's own alpha and checks that the surroundings fade with it.
 */
#include "SmartComponentTestSupport.h"
#include "TestRootView.h"
#include "TestUiBuilder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

// Painting beyond the bounds (a drop shadow, "extend-painting-bounds-by") together with
// freezing and opacity: widgets built from GUI XML under a root that has a render context, painted
// in software and read back.

using namespace Kestavo;
using namespace Kestavo::SmartTest;

namespace
{
// One colour per layer, so a pixel tells which layer was painted last there: grey for the parent,
// blue for the body, green for its halo, yellow for its child. Red is the body's later colour and
// must not show while the snapshot does.
const juce::Colour kGrey(0xFF808080u);
const juce::Colour kBoundsBlue(0xFF0000FFu);
const juce::Colour kBoundsGreen(0xFF00FF00u);
const juce::Colour kBoundsRed(0xFFFF0000u);
const juce::Colour kYellow(0xFFFFFF00u);

// The body (60, 30, 40, 40) inside a grey parent; its child (65, 35, 10, 10) is yellow.
const juce::Point<int> kCentre(80, 50);
// The child is placed relative to the body, at 60 + 5 and 30 + 5, so this is the middle of it,
// while kCentre lies outside the child and shows the body's own colour.
const juce::Point<int> kChild(70, 40);
// 5 pixels right of the body and below it: inside its drop shadow (offset by 10, 10) or its
// extension by 10 pixels.
const juce::Point<int> kRightOfBody(105, 50);
// The shadow is the body moved by (10, 10), about (70, 40, 40, 40), so (80, 75) is inside it and
// below the body's bottom edge at 70.
const juce::Point<int> kBelowBody(80, 75);
// Beyond both.
const juce::Point<int> kOutside(40, 50);

enum class Preparation
{
    None,
    // The OpenGL renderer's frame preparation, called as it calls it.
    Frame,
    // Painted in software: the snapshot comes with the first paint.
    FirstPaint,
};

// A row of the table sets either mHalo or mExtended, not both; the expected colour beside the body
// is chosen from mHalo alone.
struct PaintBoundsCase
{
    const char* mName;
    bool mHalo;
    bool mExtended;
    bool mOpaque;
    bool mFrozen;
    Preparation mPreparation;
};

const PaintBoundsCase kPaintBoundsCases[] = {
    {"halo", true, false, false, false, Preparation::None},
    {"frozen_halo_frame", true, false, false, true, Preparation::Frame},
    {"frozen_halo_first_paint", true, false, false, true, Preparation::FirstPaint},
    {"frozen_extended_frame", false, true, false, true, Preparation::Frame},
    {"frozen_extended_first_paint", false, true, false, true, Preparation::FirstPaint},
    {"opaque_halo", true, false, true, false, Preparation::None},
    {"opaque_extended", false, true, true, false, Preparation::None},
    {"opaque_frozen_halo_frame", true, false, true, true, Preparation::Frame},
    {"opaque_frozen_halo_first_paint", true, false, true, true, Preparation::FirstPaint},
};

class SmartComponentPaintBoundsTest : public ::testing::TestWithParam<PaintBoundsCase>
{
protected:
    void SetUp() override
    {
        mRoot.setBounds(0, 0, 200, 100);
        mRoot.setVisible(true);
    }

    /** The parent and the body from GUI XML; the halo is a green drop shadow of the body. */
    SmartComponent& BuildBody(const PaintBoundsCase& row)
    {
        // The tag is left open here, so the options below can append attributes; the closing
        // bracket comes with the child's XML in the Build call.
        std::string body = R"(<component title="Body" x="60" y="30" w="40" h="40" )"
                           R"(bg-color="#ff0000ff")";
        if (row.mHalo)
        {
            body += R"( fx1="drop-shadow" fx1-drop-shadow-color="#ff00ff00")"
                    R"( fx1-drop-shadow-radius="2" fx1-drop-shadow-offset="10,10")";
        }
        if (row.mExtended)
        {
            body += R"( extend-painting-bounds-by="10,10,10,10")";
        }
        if (row.mOpaque)
        {
            body += R"( is-opaque="1")";
        }
        mBuilder.Build(R"(<gui><component title="Parent" x="0" y="0" w="200" h="100" )"
                       R"(bg-color="#ff808080">)" +
                       body +
                       R"(><component title="Child" x="5" y="5" w="10" h="10" )"
                       R"(bg-color="#ffffff00"/></component></component></gui>)");
        // This method returns a reference, and GoogleTest's ASSERT macros need a void function, so
        // a missing body is reported by an exception, which fails the test.
        SmartComponent* found = mBuilder.Find("Body");
        if (found == nullptr)
        {
            throw std::runtime_error("Body was not built");
        }
        return *found;
    }

    // None and FirstPaint run the same code and differ in the rows that use them: None goes with
    // live bodies, FirstPaint with frozen ones, whose snapshot then has to come from the paint
    // itself.
    juce::Image Paint(Preparation preparation)
    {
        if (preparation == Preparation::Frame)
        {
            mRoot.PrepareFrame();
        }
        return PaintToImage(mRoot);
    }

    // The order counts: JUCE is started before the components exist and shut down after they are
    // gone, and mBuilder needs a constructed mRoot.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestRootView mRoot;
    TestSupport::TestUiBuilder mBuilder{mRoot};
};

std::string Pixel(const juce::Image& image, juce::Point<int> at)
{
    return Hex(image.getPixelAt(at.x, at.y));
}

/** Whether the pixel is the colour give or take 8 per channel (a blurred shadow's inside). */
bool IsAbout(const juce::Image& image, juce::Point<int> at, juce::Colour expected)
{
    // A green of 255 is accepted from 247 up, and the grey of 128 from 120 to 136. Alpha is
    // compared as well, so a half-transparent shadow would fail.
    const juce::Colour pixel = image.getPixelAt(at.x, at.y);
    const auto near = [](juce::uint8 a, juce::uint8 b) { return std::abs(int(a) - int(b)) <= 8; };
    return near(pixel.getAlpha(), expected.getAlpha()) && near(pixel.getRed(), expected.getRed()) &&
           near(pixel.getGreen(), expected.getGreen()) && near(pixel.getBlue(), expected.getBlue());
}
} // namespace

TEST_P(SmartComponentPaintBoundsTest, TheBodyAndWhatItPaintsAroundItShow)
{
    const PaintBoundsCase& row = GetParam();
    SmartComponent& body = BuildBody(row);
    // Both are preconditions: a body painted in the ordinary way would be clipped to its bounds,
    // and the pixels below would then say nothing about the snapshot.
    ASSERT_TRUE(body.IsPaintedBySiblings()) << "the paint bounds reach outside the bounds";
    ASSERT_TRUE(body.IsPaintedWithoutOpenGL()) << "no OpenGL context is bound to the root";
    // An extension enlarges the painted area but draws nothing in it, so the parent's grey must
    // show through. A snapshot with an opaque margin would fail here.
    const juce::Colour around = row.mHalo ? kBoundsGreen : kGrey;
    if (row.mFrozen)
    {
        body.SetFrozen(true);
    }

    juce::Image image = Paint(row.mPreparation);
    EXPECT_EQ(Pixel(image, kCentre), Hex(kBoundsBlue)) << "the body";
    EXPECT_EQ(Pixel(image, kChild), Hex(kYellow)) << "its child";
    EXPECT_TRUE(IsAbout(image, kRightOfBody, around)) << Pixel(image, kRightOfBody);
    EXPECT_TRUE(IsAbout(image, kBelowBody, around)) << Pixel(image, kBelowBody);
    EXPECT_EQ(Pixel(image, kOutside), Hex(kGrey));
    if (!row.mFrozen)
    {
        return;
    }
    ASSERT_FALSE(body.IsSnapshotPending());
    const juce::Image& snapshot = body.GetSnapshotImage();
    // The body is 40 x 40, so a snapshot of just that size would have cut off the halo.
    EXPECT_GT(snapshot.getWidth(), 40) << "the painting area, beyond the bounds";
    EXPECT_GT(snapshot.getHeight(), 40);

    // What shows now is the snapshot: a new colour waits for the thaw.
    body.SetBackgroundColour(kBoundsRed);
    image = Paint(row.mPreparation);
    EXPECT_EQ(Pixel(image, kCentre), Hex(kBoundsBlue)) << "still the snapshot";
    EXPECT_TRUE(IsAbout(image, kRightOfBody, around)) << Pixel(image, kRightOfBody);

    // Thawing does not drop the image at once; the next live paint does, so the validity check has
    // to come after Paint.
    body.SetFrozen(false);
    image = Paint(row.mPreparation);
    EXPECT_EQ(Pixel(image, kCentre), Hex(kBoundsRed)) << "the live body";
    EXPECT_TRUE(IsAbout(image, kRightOfBody, around)) << Pixel(image, kRightOfBody);
    EXPECT_FALSE(body.GetSnapshotImage().isValid()) << "dropped by the live paint";
}

// The names in this table hold just letters, digits and underscores, so they serve as test names
// unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, SmartComponentPaintBoundsTest,
                         ::testing::ValuesIn(kPaintBoundsCases),
                         [](const ::testing::TestParamInfo<PaintBoundsCase>& row)
                         { return std::string(row.param.mName); });

TEST(SmartComponentPaintBounds, AJuceAlphaFadeReachesTheHalo)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    SmartComponent parent("P");
    parent.setBounds(0, 0, 200, 100);
    SmartComponent* glowing = AddChild(parent, "glowing", {60, 30, 40, 40});
    glowing->SetBackgroundColour(kBoundsBlue);
    auto stack = std::make_unique<JuceKestavoLib::DeclarativeUI::ComponentFXStack>();
    // The 10 pixel halo covers (50, 20, 60, 60), so both points beside the body are in it. The
    // parent has no background, so the alpha read back is that of the body or the halo alone.
    stack->Add(std::make_unique<HaloEffect>(ComponentFX::kBehindContent, 10, kBoundsGreen));
    glowing->SetEffectStack(std::move(stack));

    // As JUCE's animator fades a component: straight through juce::Component.
    glowing->juce::Component::setAlpha(0.5f);
    juce::Image image = PaintToImage(parent);
    EXPECT_NEAR(image.getPixelAt(kCentre.x, kCentre.y).getAlpha(), 128, 1) << "the body";
    EXPECT_NEAR(image.getPixelAt(kRightOfBody.x, kRightOfBody.y).getAlpha(), 128, 1) << "the halo";
    EXPECT_NEAR(image.getPixelAt(kBelowBody.x, kBelowBody.y).getAlpha(), 128, 1);

    glowing->juce::Component::setAlpha(1.0f);
    image = PaintToImage(parent);
    EXPECT_EQ(image.getPixelAt(kRightOfBody.x, kRightOfBody.y), kBoundsGreen);
    // The siblings must come back to full alpha as well, or the halo would stay faded after the
    // body has recovered.
    EXPECT_EQ(glowing->GetLowerSibling()->getAlpha(), 1.0f);
    EXPECT_EQ(glowing->GetUpperSibling()->getAlpha(), 1.0f);
}
