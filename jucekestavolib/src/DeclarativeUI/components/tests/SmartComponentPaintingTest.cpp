/*
 * Paints components into software images and checks single pixels for background images, excluded
 * regions, outlines, frozen trees, clipping and effects. The fixture gives each test a temporary
 * folder that is registered as a resource path, so images written with WritePng can be named by
 * file name alone. The image manager is released before and after a test, because the same file
 * names stand for other pictures elsewhere. Most tests change one setting, paint again and compare
 * points on both sides of an edge.
 */
#include "PathTools.h"
#include "Resources.h"
#include "SmartComponentTestSupport.h"
#include "TempFolder.h"
#include "graphics/KestavoImageManager.h"

#include <boost/any.hpp>
#include <gtest/gtest.h>
#include <limits>

using namespace Kestavo;
using namespace Kestavo::SmartTest;
using Kestavo::JuceKestavoLib::ADrawable;
using Kestavo::JuceKestavoLib::KestavoImageManager;

namespace
{
const juce::Colour kPaintRed(0xFFFF0000u);
const juce::Colour kPaintGreen(0xFF00FF00u);
const juce::Colour kPaintBlue(0xFF0000FFu);

class SmartComponentPaintingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Static because the variable is set without overwriting: after the first test it keeps
        // pointing at this folder, which therefore has to outlive the single tests. A value
        // already in the environment wins.
        static TestSupport::TempFolder dataRoot;
        setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
        Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string() + "/");
        // The manager is a singleton, so it is dropped here to make the test start with a new one
        // that holds nothing from an earlier test's folder.
        KestavoImageManager::ReleaseInstance();
    }

    void TearDown() override { KestavoImageManager::ReleaseInstance(); }

    // Encodes a picture of one colour in memory and writes it to the test's folder. As the colour
    // is the same everywhere, stretching the picture does not change the pixels the tests expect.
    void WritePng(const std::string& name, juce::Colour colour, int width = 20, int height = 20)
    {
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        mFolder.Write(name,
                      std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mFolder;
};

// Tests alpha alone, so a faint trace of paint already counts as not transparent.
bool IsTransparent(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getAlpha() == 0;
}
} // namespace

TEST_F(SmartComponentPaintingTest, BackgroundImageMarginsAndStateKeys)
{
    WritePng("normal.png", kPaintRed);
    WritePng("hover.png", kPaintGreen);
    WritePng("disabled.png", kPaintBlue);
    SmartComponent component("C");
    component.setBounds(0, 0, 100, 40);
    ASSERT_TRUE(component.SetImage("bg-image", "normal.png", true));
    // A margin counts twice on a side: 5 gives an inset of 10 left and right, 3 one of 6 above and
    // below. The image area is thus 100 - 20 = 80 wide and 40 - 12 = 28 high. The points below lie
    // just inside and just outside those edges.
    component.SetBackgroundImageLayout(false, 5.0f, 3.0f);

    juce::Image image = PaintToImage(component);
    EXPECT_EQ(image.getPixelAt(10, 6), kPaintRed);
    EXPECT_EQ(image.getPixelAt(89, 33), kPaintRed);
    EXPECT_TRUE(IsTransparent(image, 9, 20));
    EXPECT_TRUE(IsTransparent(image, 90, 20));
    EXPECT_TRUE(IsTransparent(image, 50, 5));
    EXPECT_TRUE(IsTransparent(image, 50, 34)) << "the image area is (10, 6, 80, 28)";

    component.SetBackgroundImageLayout(false, 30.0f, 0.0f);
    image = PaintToImage(component);
    EXPECT_TRUE(IsTransparent(image, 50, 20)) << "100 - 120 leaves no width";

    // The image of the state: hover falls back to the normal image, disabled to the hover rule.
    EXPECT_EQ(component.GetCurrentBackgroundImagePath(), "bg-image");
    // The steps build on one another. Hover stays forced to the end, so the disabled component
    // first falls back to the hover image and moves to its own key once that has an image.
    component.SetForcedHover(true);
    EXPECT_EQ(component.GetCurrentBackgroundImagePath(), "bg-image");
    ASSERT_TRUE(component.SetImage("bg-image-hover", "hover.png", true));
    EXPECT_EQ(component.GetCurrentBackgroundImagePath(), "bg-image-hover");
    component.setEnabled(false);
    EXPECT_EQ(component.GetCurrentBackgroundImagePath(), "bg-image-hover");
    ASSERT_TRUE(component.SetImage("disable-bg-image", "disabled.png", true));
    EXPECT_EQ(component.GetCurrentBackgroundImagePath(), "disable-bg-image");
    EXPECT_EQ(&component.GetCurrentDrawable(), &component.GetDisabledLook());

    // A missing file is reported as false, while NO_IMAGE is a valid value that succeeds and
    // empties the key. After it, neither an image nor a size is available for "bg-image", and the
    // hover key is untouched.
    EXPECT_FALSE(component.SetImage("bg-image", "missing.png", false));
    EXPECT_TRUE(component.SetImage("bg-image", "NO_IMAGE", false));
    EXPECT_FALSE(component.GetImageFromCache("bg-image").isValid());
    int width = 0;
    int height = 0;
    EXPECT_FALSE(component.GetImageSize("bg-image", width, height));
    EXPECT_TRUE(component.GetImageSize("bg-image-hover", width, height));
    EXPECT_EQ(width, 20);

    SmartComponent sized("S");
    // Just the dimension that is 0 is taken from the content: the width becomes the image's 30,
    // and the height stays 50 although the image is 40 high.
    sized.setBounds(0, 0, 0, 50);
    WritePng("thirty.png", kPaintRed, 30, 40);
    ASSERT_TRUE(sized.SetImage("image", "thirty.png", true));
    sized.FitSizeToContent("image");
    EXPECT_EQ(sized.getBounds(), juce::Rectangle<int>(0, 0, 30, 50));
}

TEST_F(SmartComponentPaintingTest, SvgIsRecolouredOnlyForTheLowerCaseExtension)
{
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                            R"(<rect width="10" height="10" fill="#000000"/></svg>)";
    mFolder.Write("icon.svg", svg);
    mFolder.Write("upper.SVG", svg);
    SmartComponent component("C");
    component.setBounds(0, 0, 40, 40);
    // The file fills its square with black, so red in the result can come just from recolouring
    // with the text colour.
    component.SetTextColour(kPaintRed);
    ASSERT_TRUE(component.SetImage("bg-image", "icon.svg", true));
    juce::Image image = PaintToImage(component);
    EXPECT_EQ(image.getPixelAt(20, 20), kPaintRed) << Hex(image.getPixelAt(20, 20));
    // The second paint starts from the same cached drawable. If the first had changed it for good,
    // a replacement that looks for the original colour could fail now.
    image = PaintToImage(component);
    EXPECT_EQ(image.getPixelAt(20, 20), kPaintRed) << "the shared drawable keeps its own colour";

    // The same content under another spelling of the extension: the image loads, but the text
    // colour is not applied.
    ASSERT_TRUE(component.SetImage("bg-image", "upper.SVG", true));
    image = PaintToImage(component);
    EXPECT_NE(image.getPixelAt(20, 20), kPaintRed) << "a bitmap, not a recoloured drawable";
}

TEST_F(SmartComponentPaintingTest, ExcludedRegionLeavesChildrenAlone)
{
    SmartComponent parent("P");
    parent.setBounds(0, 0, 100, 100);
    parent.SetBackgroundColour(kPaintBlue);
    parent.SetOutlined(true);
    // Fractions of the size: on 100 x 100 this is the square from 25 up to but not including 75
    // both ways. So 74 is still excluded, and 75 is painted again.
    parent.SetExcludedRegion({0.25f, 0.25f, 0.5f, 0.5f});
    // The child lies wholly inside the excluded square, so its green shows that the exclusion is
    // not passed down as a clip.
    SmartComponent* child = AddChild(parent, "child", {40, 40, 10, 10});
    child->SetBackgroundColour(kPaintGreen);

    const juce::Image image = PaintToImage(parent);
    EXPECT_EQ(image.getPixelAt(10, 10), kPaintBlue);
    EXPECT_TRUE(IsTransparent(image, 30, 30));
    EXPECT_TRUE(IsTransparent(image, 74, 74));
    EXPECT_EQ(image.getPixelAt(75, 75), kPaintBlue);
    EXPECT_EQ(image.getPixelAt(45, 45), kPaintGreen) << "children paint inside the excluded region";
}

TEST_F(SmartComponentPaintingTest, HighlightsAndTheDebugOutline)
{
    SmartComponent outlined("O");
    outlined.setBounds(0, 0, 50, 50);
    outlined.SetOutlined(true);
    juce::Image image = PaintToImage(outlined);
    // The point (1, 25) lies on the outline at the left edge. The outline's colour depends on the
    // background: yellow if there is none to contrast with, black on white.
    EXPECT_EQ(image.getPixelAt(1, 25), juce::Colour(0xFFFFFF00u)) << "a transparent look: yellow";
    outlined.SetBackgroundColour(juce::Colours::white);
    image = PaintToImage(outlined);
    EXPECT_EQ(image.getPixelAt(1, 25), juce::Colours::black) << "contrasting with white";

    SmartComponent highlighted("H");
    highlighted.setBounds(0, 0, 50, 50);
    highlighted.SetHighlighted(true);
    image = PaintToImage(highlighted);
    EXPECT_EQ(image.getPixelAt(1, 25), kPaintRed);
    // The highlight also tints the inside: 0x33 is 51 of 255, a fifth of full opacity, over an
    // otherwise empty component.
    EXPECT_EQ(image.getPixelAt(25, 25).getAlpha(), 0x33);

    // The debug outline depends on the component's name: "RootWindow" is left without one, and
    // another name gets it. The comparison covers both cases, since the edge must be transparent
    // exactly for "RootWindow".
    for (const char* name : {"RootWindow", "Other"})
    {
        SmartComponent component(name);
        component.setBounds(0, 0, 50, 50);
        component.SetDebugFlags(SmartComponent::kDebugOutline);
        const juce::Image debug = PaintToImage(component);
        EXPECT_EQ(IsTransparent(debug, 0, 25), std::string(name) == "RootWindow") << name;
    }
}

TEST_F(SmartComponentPaintingTest, AFrozenComponentsChildrenPaintNothing)
{
    SmartComponent parent("P");
    parent.setBounds(0, 0, 50, 50);
    SmartComponent* child = AddChild(parent, "child", {0, 0, 50, 50});
    child->SetBackgroundColour(kPaintGreen);
    EXPECT_EQ(PaintToImage(parent).getPixelAt(25, 25), kPaintGreen);

    parent.SetFrozen(true);
    // The child was not frozen itself; it takes this from the parent. It must then skip its own
    // painting, because the parent's snapshot stands for the whole subtree.
    EXPECT_TRUE(child->IsPaintedFromSnapshot());
    EXPECT_TRUE(IsTransparent(PaintToImage(parent), 25, 25)) << "no snapshot taken yet";
    juce::Image alone(juce::Image::ARGB, 50, 50, true, juce::SoftwareImageType());
    {
        juce::Graphics g(alone);
        child->paintEntireComponent(g, true);
    }
    EXPECT_TRUE(IsTransparent(alone, 25, 25)) << "also when it is repainted on its own";

    parent.SetFrozen(false);
    EXPECT_EQ(PaintToImage(parent).getPixelAt(25, 25), kPaintGreen);
    // Still pending after the thaw: no snapshot was taken in between, so the flag does not follow
    // the frozen state.
    EXPECT_TRUE(parent.IsSnapshotPending());
}

TEST_F(SmartComponentPaintingTest, ChildrenAreClippedToTheAncestorsPath)
{
    SmartComponent parent("P");
    parent.setBounds(0, 0, 100, 100);
    parent.SetRoundedCorners(ADrawable::kAllSides);
    // With a radius of 40 the corner's circle is centred on (40, 40). The point (2, 2) is about 54
    // pixels from it and so outside, while (50, 1) is on the straight part of the top edge.
    parent.SetRoundedCornersSize(40.0f);
    parent.SetClipChildren(true, false);
    SmartComponent* child = AddChild(parent, "child", {0, 0, 100, 100});
    child->SetBackgroundColour(kPaintGreen);
    // Both descendants fill the square, and the middle one does not clip. The grandchild's red
    // shows that the clip reaches past the direct children.
    SmartComponent* grandChild = AddChild(*child, "grandchild", {0, 0, 100, 100});
    grandChild->SetBackgroundColour(kPaintRed);

    juce::Image image = PaintToImage(parent);
    EXPECT_TRUE(IsTransparent(image, 2, 2)) << "outside the rounded corner";
    EXPECT_EQ(image.getPixelAt(50, 50), kPaintRed);
    EXPECT_EQ(image.getPixelAt(50, 1), kPaintRed);

    parent.SetClipChildren(false, false);
    image = PaintToImage(parent);
    EXPECT_EQ(image.getPixelAt(2, 2), kPaintRed);
}

TEST_F(SmartComponentPaintingTest, AHaloOutsideTheBoundsSurvivesASiblingsRepaint)
{
    SmartComponent parent("P");
    parent.setBounds(0, 0, 200, 100);
    SmartComponent* glowing = AddChild(parent, "glowing", {50, 30, 40, 40});
    SmartComponent* neighbour = AddChild(parent, "neighbour", {95, 30, 40, 40});
    auto stack = std::make_unique<JuceKestavoLib::DeclarativeUI::ComponentFXStack>();
    // Paints 10 pixels beyond each side: (50, 30, 40, 40) grows to (40, 20, 60, 60), which ends
    // before x 100. The neighbour starts at 95, so x 97 belongs to both areas and x 101 just to
    // the neighbour.
    stack->Add(std::make_unique<HaloEffect>(ComponentFX::kBehindContent, 10, kPaintGreen));
    glowing->SetEffectStack(std::move(stack));

    EXPECT_EQ(glowing->GetPaintBounds(), juce::Rectangle<int>(40, 20, 60, 60));
    ASSERT_TRUE(glowing->IsPaintedBySiblings());
    EXPECT_EQ(glowing->GetLowerSibling()->getBounds(), juce::Rectangle<int>(40, 20, 60, 60));
    // Both start as true, so the call has to write false to pass the check; otherwise the paint
    // siblings would swallow clicks meant for the components beneath them.
    bool clicks = true;
    bool childClicks = true;
    glowing->GetLowerSibling()->getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks || childClicks) << "the siblings never take the mouse";

    juce::Image image = PaintToImage(parent);
    EXPECT_EQ(image.getPixelAt(44, 50), kPaintGreen) << "outside the component's own bounds";
    EXPECT_EQ(image.getPixelAt(97, 50), kPaintGreen);
    EXPECT_TRUE(IsTransparent(image, 101, 50));

    // The neighbour repaints its own area: the halo under it is painted again.
    const juce::Rectangle<int> dirty = neighbour->getBounds();
    // Wiping the neighbour's area first means that green at x 97 can come just from the partial
    // repaint, not from the paint before it.
    image.clear(dirty);
    {
        juce::Graphics g(image);
        // Limits the paint to the neighbour's area, which doesn't touch the glowing component's
        // own bounds. The halo can be painted again just because the component drawing it has
        // bounds that reach in there.
        g.reduceClipRegion(dirty);
        parent.paintEntireComponent(g, true);
    }
    EXPECT_EQ(image.getPixelAt(97, 50), kPaintGreen);

    // The siblings follow geometry, z-order and visibility.
    glowing->setBounds(60, 30, 40, 40);
    EXPECT_EQ(glowing->GetUpperSibling()->getBounds(), juce::Rectangle<int>(50, 20, 60, 60));
    // Raising the component has to take its helpers along: the lower one directly below it and the
    // upper one directly above, with no other child in between.
    glowing->toFront(false);
    const int index = parent.getIndexOfChildComponent(glowing);
    EXPECT_EQ(parent.getChildComponent(index - 1), glowing->GetLowerSibling());
    EXPECT_EQ(parent.getChildComponent(index + 1), glowing->GetUpperSibling());
    glowing->setVisible(false);
    EXPECT_FALSE(glowing->GetLowerSibling()->isVisible());
    // After the move to x 60 the halo starts at 50, so x 55 would be green if the siblings were
    // still visible.
    EXPECT_TRUE(IsTransparent(PaintToImage(parent), 55, 50));
    glowing->setVisible(true);

    // Without effects the paint bounds no longer reach outside, so both helpers are removed and
    // the parent is left with its two real children.
    glowing->SetEffectStack(nullptr);
    EXPECT_FALSE(glowing->IsPaintedBySiblings());
    EXPECT_EQ(glowing->GetLowerSibling(), nullptr);
    EXPECT_EQ(parent.getNumChildComponents(), 2);
}

TEST_F(SmartComponentPaintingTest, EffectPositionsAndActivation)
{
    SmartComponent component("C");
    component.setBounds(0, 0, 20, 20);
    component.SetBackgroundColour(kPaintBlue);
    auto stack = std::make_unique<JuceKestavoLib::DeclarativeUI::ComponentFXStack>();
    // A margin of 0 makes each effect cover exactly the component, so the last one painted hides
    // the rest. The order is red behind, the blue look, green over the content and red over the
    // children.
    stack->Add(std::make_unique<HaloEffect>(ComponentFX::kBehindContent, 0, kPaintRed));
    stack->Add(std::make_unique<HaloEffect>(ComponentFX::kOverContent, 0, kPaintGreen));
    stack->Add(std::make_unique<HaloEffect>(ComponentFX::kOverChildren, 0, kPaintRed));
    component.SetEffectStack(std::move(stack));
    // Positions in the stack count from 0 and the slot names from 1, so Get(2) is the effect that
    // "ActivateComponentFX_3" switches. The component owns the stack, and the pointer holds as
    // long as that stack is in place.
    ComponentFX* over = component.GetEffectStack()->Get(2);

    over->SetActive(false);
    EXPECT_EQ(PaintToImage(component).getPixelAt(10, 10), kPaintGreen) << "over the look";
    over->SetActive(true);
    EXPECT_EQ(PaintToImage(component).getPixelAt(10, 10), kPaintRed) << "over the children";

    const auto third = SlotOf<void(int32_t)>(component, "ActivateComponentFX_3");
    ASSERT_TRUE(third);
    third(0);
    EXPECT_FALSE(over->IsActive());
    third(1);
    EXPECT_TRUE(over->IsActive());
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    // The number must name an existing effect and be written plainly: 4 is past the end, 0 is
    // below the first, and 03 is refused although it would read as 3.
    EXPECT_FALSE(component.GetSlot("ActivateComponentFX_4", entry));
    EXPECT_FALSE(component.GetSlot("ActivateComponentFX_0", entry));
    EXPECT_FALSE(component.GetSlot("ActivateComponentFX_03", entry));
}

namespace
{
struct MarginCase
{
    // Used for both directions, so the image area stays a centred square.
    float mMargin;
    // On a 40 x 40 component with a red background image.
    bool mCentreRed;
    // Looks at (1, 1), which any inset of more than a pixel leaves empty.
    bool mCornerRed;
};

// The area is the size less four margins: 5 gives 40 - 20 = 20 pixels starting at 10, so the
// centre is red and the corner is not; -5 gives 60 pixels starting at -10, which covers both. Four
// times 1.0e38 is past the largest float, so unclamped arithmetic would end in infinities, which
// the last rows feed in directly.
const MarginCase kMarginCases[] = {
    {-1.0e38f, true, true},  // clamped to the size: the image reaches beyond every side
    {-5.0f, true, true},     // 10 pixels beyond each side
    {5.0f, true, false},     // inset by 10
    {1.0e38f, false, false}, // no area left
    {std::numeric_limits<float>::infinity(), false, false},
    {-std::numeric_limits<float>::infinity(), true, true},
    {std::numeric_limits<float>::quiet_NaN(), true, true}, // taken as no margin
};

class BackgroundImageMarginTest : public SmartComponentPaintingTest,
                                  public ::testing::WithParamInterface<MarginCase>
{
};
} // namespace

TEST_P(BackgroundImageMarginTest, MarginsAreClampedToTheSize)
{
    const MarginCase& row = GetParam();
    // Smaller than the component, so the corner and the centre can both be red just if the image
    // is stretched over its area.
    WritePng("red.png", kPaintRed, 8, 8);
    SmartComponent component("C");
    component.setBounds(0, 0, 40, 40);
    ASSERT_TRUE(component.SetImage("bg-image", "red.png", true));
    component.SetBackgroundImageLayout(false, row.mMargin, row.mMargin);

    const juce::Image image = PaintToImage(component);
    EXPECT_EQ(image.getPixelAt(20, 20) == kPaintRed, row.mCentreRed)
        << Hex(image.getPixelAt(20, 20));
    EXPECT_EQ(image.getPixelAt(1, 1) == kPaintRed, row.mCornerRed) << Hex(image.getPixelAt(1, 1));
}

INSTANTIATE_TEST_SUITE_P(Margins, BackgroundImageMarginTest, ::testing::ValuesIn(kMarginCases));

TEST_F(SmartComponentPaintingTest, TheImageSlotsRouteTheKeysImageAndFramesReplaceIt)
{
    WritePng("normal.png", kPaintRed);
    WritePng("other.png", kPaintGreen);
    SmartComponent component("C");
    component.setBounds(0, 0, 100, 40);
    component.SetBackgroundImageLayout(false, 5.0f, 3.0f);
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(component.GetSlot("SetBackgroundImage", entry));
    // The cast must name the exact function type stored in the entry; boost throws bad_any_cast
    // for another signature, even one that could be converted.
    const auto slot = boost::any_cast<std::function<void(const std::string&)>>(entry.value);

    // The key's own image, routed through SetBackgroundImage, keeps its margins.
    slot("normal.png");
    juce::Image image = PaintToImage(component);
    EXPECT_EQ(image.getPixelAt(10, 6), kPaintRed);
    // The image area starts at 5 * 2 = 10, so x 2 is in the left margin. That point tells the
    // keyed image, which leaves it empty, from a frame, which fills it.
    EXPECT_TRUE(IsTransparent(image, 2, 20));

    // An animation's frame is painted over the whole bounds in its place, until it is taken away.
    juce::Image frame(juce::Image::ARGB, 10, 10, true, juce::SoftwareImageType());
    frame.clear(frame.getBounds(), kPaintBlue);
    component.SetBackgroundImage(frame, false);
    image = PaintToImage(component);
    EXPECT_EQ(image.getPixelAt(2, 20), kPaintBlue);
    // A null image takes the frame away and doesn't clear the key: the layout with its margins
    // comes back, so x 2 is empty again.
    component.SetBackgroundImage(juce::Image(), false);
    EXPECT_TRUE(IsTransparent(PaintToImage(component), 2, 20));

    // A frame shows until the slot sets a new image: the latest change wins.
    component.SetBackgroundImage(frame, false);
    slot("other.png");
    image = PaintToImage(component);
    EXPECT_EQ(image.getPixelAt(10, 6), kPaintGreen);
    EXPECT_TRUE(IsTransparent(image, 2, 20));
}
