/*
 * Checks the shadow effects a component declares with fx1, fx2 and so on: what they paint, how far
 * they reach, when their image is cached, how they are copied and which declarations are refused.
 * A test composes XML, has the fixture build it under mRoot, then paints mRoot into an image and
 * reads single pixels or the strongest alpha of an area. The sample points follow from the
 * declared position, offset and radius, so changing one of those numbers means working out the
 * points again. Effects are also inspected directly through the component's effect stack.
 */
#include "DeclarativeUI/components/ComponentDropShadow.h"
#include "DeclarativeUI/components/ComponentDualInnerShadow.h"
#include "DeclarativeUI/components/ComponentInnerShadow.h"
#include "SmartComponentTestSupport.h"
#include "UiBuildTestSupport.h"
#include "graphics/GLRenderContext.h"

#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::SmartTest;
using Kestavo::JuceKestavoLib::GLRenderContext;
using Kestavo::JuceKestavoLib::ShadowEffect;
using Kestavo::JuceKestavoLib::DeclarativeUI::ComponentDropShadow;
using Kestavo::JuceKestavoLib::DeclarativeUI::ComponentDualInnerShadow;
using Kestavo::JuceKestavoLib::DeclarativeUI::ComponentFXStack;
using Kestavo::JuceKestavoLib::DeclarativeUI::ComponentInnerShadow;

namespace
{
/** A 40 x 20 component at (100, 80) with a black drop shadow of radius 6 moved by 4,6. */
const std::string kShadowed = R"(x="100" y="80" w="40" h="20" fx1="drop-shadow"
    fx1-drop-shadow-color="#ff000000" fx1-drop-shadow-radius="6" fx1-drop-shadow-offset="4,6")";

// Joins its arguments without escaping, so callers pass finished attribute text and finished child
// elements. Siblings are declared by concatenating several results.
std::string EffectsComponentXml(const std::string& title, const std::string& attributes,
                                const std::string& children = "")
{
    return "<component title=\"" + title + "\" " + attributes + ">" + children + "</component>";
}

// The strongest alpha in the area, 0 meaning that nothing was painted there. Right and bottom are
// exclusive: {100, 80, 40, 20} reads x 100 to 139 and y 80 to 99. An empty area also gives 0.
int MaxAlpha(const juce::Image& image, juce::Rectangle<int> area)
{
    int most = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // The alpha is an 8-bit value; without the cast std::max would get two different types
            // and not compile.
            most = std::max(most, int(image.getPixelAt(x, y).getAlpha()));
        }
    }
    return most;
}

// Compares field by field, with the radius matched exactly rather than within a tolerance. That
// suits its uses here, where both shadows come from the same declaration.
bool SameShadow(const ShadowEffect& a, const ShadowEffect& b)
{
    return a.mEnabled == b.mEnabled && a.mColour == b.mColour && a.mRadius == b.mRadius &&
           a.mOffsetX == b.mOffsetX && a.mOffsetY == b.mOffsetY && a.mInner == b.mInner;
}

// Adds access to single effects to the building and lookup of the base fixture.
class ComponentEffectsTest : public UiBuildTest
{
protected:
    // Null if the component has no stack, which is the case without fx1. Callers that use the
    // result at once therefore rely on their XML declaring the effect.
    ComponentFX* Effect(const std::string& name, size_t index)
    {
        ComponentFXStack* stack = Get(name).GetEffectStack();
        return stack != nullptr ? stack->Get(index) : nullptr;
    }
};
} // namespace

// The shadow's shape is the component moved by 4,6, so x 104 to 143 and y 86 to 105; the radius of
// 6 carries it to x 98 to 149 and y 80 to 111. Component "c" has no background, which lets the
// test see that the shadow is left out beneath it.
TEST_F(ComponentEffectsTest, ADropShadowFallsRightOfAndBelowItsComponent)
{
    Build(EffectsComponentXml("c", kShadowed) +
          EffectsComponentXml(
              "w", R"(x="100" y="140" w="40" h="20" bg-color="#ffffffff" fx1="drop-shadow"
              fx1-drop-shadow-radius="6" fx1-drop-shadow-offset="4,6")"));
    const juce::Image image = PaintToImage(mRoot);
    // The strips around "c" end at y 119 at the latest, because the shadow of "w" begins at y 140
    // and would be counted too.
    EXPECT_EQ(MaxAlpha(image, {100, 80, 40, 20}), 0) << "nothing under the component itself";
    EXPECT_GT(image.getPixelAt(141, 92).getAlpha(), 100) << "right of it";
    EXPECT_GT(image.getPixelAt(120, 101).getAlpha(), 100) << "below it";
    EXPECT_EQ(MaxAlpha(image, {0, 0, 300, 80}), 0) << "nothing above";
    EXPECT_EQ(MaxAlpha(image, {0, 80, 98, 40}), 0) << "nothing left beyond the radius";
    EXPECT_EQ(MaxAlpha(image, {151, 80, 149, 40}), 0) << "the radius is the reach";
    // An opaque component keeps its own pixels, the corner over the shadow included.
    EXPECT_EQ(image.getPixelAt(120, 150), juce::Colours::white);
    // The bottom right corner pixel of "w", where its shadow lies directly behind it.
    EXPECT_EQ(image.getPixelAt(139, 159), juce::Colours::white);
    EXPECT_GT(image.getPixelAt(141, 152).getAlpha(), 100);

    // The component paints over its bounds and the shadow's: moved by the offset, grown by
    // the radius.
    SmartComponent& c = Get("c");
    // x = 100 + 4 - 6 = 98, y = 80 + 6 - 6 = 80, width = 40 + 12 = 52, height = 20 + 12 = 32. The
    // component lies inside this area, so its own paint bounds come out the same.
    EXPECT_EQ(Effect("c", 0)->GetPaintedBounds(c), juce::Rectangle<int>(98, 80, 52, 32));
    EXPECT_EQ(c.GetPaintBounds(), juce::Rectangle<int>(98, 80, 52, 32));
}

// The scale applies to the shadow's offset and radius, not to the component, which stays 40 x 20
// at (100, 80). The shadow's area becomes x = 100 + 8 - 12 = 96, y = 80 + 12 - 12 = 80, width = 40
// + 24 = 64 and height = 20 + 24 = 44.
TEST_F(ComponentEffectsTest, AtRenderScale2TheOffsetAndRadiusDouble)
{
    GLRenderContext context;
    context.SetRenderScale(2.0f);
    Build(EffectsComponentXml("c", kShadowed));
    SmartComponent& c = Get("c");
    c.SetGLContext(&context);
    // The scale reaches the component after Build, so the paint bounds are refreshed before they
    // are read.
    c.UpdatePaintBoundsSiblings();
    EXPECT_EQ(c.GetPaintBounds(), juce::Rectangle<int>(96, 80, 64, 44))
        << "moved by 8,12 and grown by 12";
    const juce::Image image = PaintToImage(mRoot);
    EXPECT_EQ(MaxAlpha(image, {100, 80, 40, 20}), 0);
    EXPECT_GT(image.getPixelAt(148, 100).getAlpha(), 100);
    // At scale 1 the shadow ends before x 150; here it ends before x 160.
    EXPECT_GT(image.getPixelAt(155, 100).getAlpha(), 0) << "beyond the reach at scale 1";
    EXPECT_EQ(MaxAlpha(image, {0, 0, 300, 80}), 0);
    EXPECT_EQ(MaxAlpha(image, {0, 80, 96, 40}), 0);
    // The context is a local that dies with this test body, while the component belongs to the
    // fixture and lives longer, so the pointer has to be taken back.
    c.SetGLContext(nullptr);
}

// With a small radius and a wide offset the shadow's area no longer contains the component. The
// shadow covers x 108 to 151 and y 78 to 101, the component x 100 to 139 and y 80 to 99; the union
// starts at (100, 78) and measures 52 x 24.
TEST_F(ComponentEffectsTest, TheUnionOfTheBoundsWhenTheShadowLiesBeside)
{
    Build(EffectsComponentXml("c", R"(x="100" y="80" w="40" h="20" fx1="drop-shadow"
        fx1-drop-shadow-radius="2" fx1-drop-shadow-offset="10,0")"));
    EXPECT_EQ(Effect("c", 0)->GetPaintedBounds(Get("c")), juce::Rectangle<int>(108, 78, 44, 24));
    EXPECT_EQ(Get("c").GetPaintBounds(), juce::Rectangle<int>(100, 78, 52, 24));
}

// One declaration that must leave the image empty although its effects exist.
struct SilentRow
{
    // Also becomes the suffix of the test's name, so it has to stay unique once other characters
    // are replaced by underscores.
    const char* mName;
    const char* mAttributes;
    // How many effects the stack must still hold: an effect that paints nothing is kept, not
    // dropped.
    size_t mEffects;
};

class SilentEffectsTest : public ComponentEffectsTest,
                          public ::testing::WithParamInterface<SilentRow>
{
};

// Each effect is silenced by one thing: a radius of 0 or below 1, a fully transparent colour, or
// its "on" switch. The other values are left able to paint, such as radius 6 beside the
// transparent colour, so that a row tests just its own cause.
const SilentRow kSilentRows[] = {
    {"radius 0", R"(fx1="drop-shadow" fx1-drop-shadow-radius="0" fx1-drop-shadow-offset="4,6")", 1},
    {"radius 0.9", R"(fx1="drop-shadow" fx1-drop-shadow-radius="0.9")", 1},
    {"transparent", R"(fx1="drop-shadow" fx1-drop-shadow-color="#00000000"
        fx1-drop-shadow-radius="6")",
     1},
    {"switched off", R"(fx1="inner-shadow" fx1-inner-shadow-color="#00ff0000"
        fx1-inner-shadow-radius="6" fx2="drop-shadow" fx2-drop-shadow-radius="6" fx2-on="false")",
     2},
};

// Checks the stack first, because an empty image alone would also result from effects that were
// not created at all.
TEST_P(SilentEffectsTest, EffectsThatPaintNothing)
{
    const SilentRow& row = GetParam();
    Build(EffectsComponentXml("c",
                              std::string(row.mAttributes) + R"( x="100" y="80" w="40" h="20")"));
    ASSERT_NE(Get("c").GetEffectStack(), nullptr);
    EXPECT_EQ(Get("c").GetEffectStack()->Size(), row.mEffects);
    EXPECT_EQ(MaxAlpha(PaintToImage(mRoot), mRoot.getLocalBounds()), 0);
}

// GoogleTest accepts just letters, digits and underscores in these names: "radius 0.9" becomes
// "radius_0_9", which still differs from "radius_0".
INSTANTIATE_TEST_SUITE_P(Rows, SilentEffectsTest, ::testing::ValuesIn(kSilentRows),
                         [](const auto& rowInfo)
                         {
                             std::string name = rowInfo.param.mName;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                                 '_');
                             return name;
                         });

// Shrinks the components after building, so the effects have to cope with an area that vanishes
// under them. The rounded corners of "i" bring in the inner shadows with a path outline, while "c"
// has a plain rectangle.
TEST_F(ComponentEffectsTest, ShadowsOfAComponentWithoutAreaDrawNothing)
{
    Build(EffectsComponentXml("c", kShadowed) +
          EffectsComponentXml("i", R"(x="20" y="20" w="40" h="20" rounded-corners-size="6"
              fx1="inner-shadow" fx1-inner-shadow-radius="6" fx2="dual-inner-shadow"
              fx2-dual-inner-shadow-radius="6")"));
    // Offset and radius alone would still span an area around a 0 x 0 component; nothing may be
    // drawn from them.
    Get("c").setSize(0, 0);
    Get("i").setSize(0, 0);
    EXPECT_EQ(MaxAlpha(PaintToImage(mRoot), mRoot.getLocalBounds()), 0);
}

// The numbering is read from fx1 upwards and ends at the first missing or empty entry. So "none"
// gets no stack although fx2 is given, and "stops" keeps one effect because fx3 lies behind the
// empty fx2.
TEST_F(ComponentEffectsTest, TheStackFollowsFx1Fx2UntilTheFirstEmptyOne)
{
    const std::string bounds = R"(x="0" y="0" w="20" h="20" )";
    Build(EffectsComponentXml("none", bounds + R"(fx2="drop-shadow")") +
          EffectsComponentXml("stops", bounds + R"(fx1="drop-shadow" fx2="" fx3="inner-shadow")") +
          EffectsComponentXml("three",
                              bounds + R"(fx1="inner-shadow" fx1-inner-shadow-over-children="1"
              fx2="dual-inner-shadow" fx2-use-cache="0" fx2-on="false"
              fx2-dual-inner-shadow-color="#80112233" fx2-dual-inner-shadow-radius="3"
              fx2-dual-inner-shadow-offset="1,2" fx2-dual-inner-shadow-over-children="0"
              fx3="drop-shadow" fx3-drop-shadow="0" fx3-drop-shadow-allow-approximation="false")"));
    EXPECT_EQ(Get("none").GetEffectStack(), nullptr) << "no stack without fx1";
    ASSERT_NE(Get("stops").GetEffectStack(), nullptr);
    EXPECT_EQ(Get("stops").GetEffectStack()->Size(), 1u);

    ASSERT_NE(Get("three").GetEffectStack(), nullptr);
    ASSERT_EQ(Get("three").GetEffectStack()->Size(), 3u);

    // One row for each of fx1 to fx3. The second is switched off yet keeps its place; the third
    // leaves out its switches and shows the defaults, cached and active.
    const struct
    {
        std::string mType;
        int32_t mPosition;
        bool mUseCache;
        bool mActive;
    } expected[] = {
        {"inner-shadow", ComponentFX::kOverChildren, true, true},
        {"dual-inner-shadow", ComponentFX::kOverContent, false, false},
        {"drop-shadow", ComponentFX::kBehindContent, true, true},
    };

    // The bound matches the size asserted above, which keeps Effect from being asked for an index
    // that does not exist.
    for (size_t i = 0; i < 3; ++i)
    {
        ComponentFX* effect = Effect("three", i);
        EXPECT_EQ(effect->GetTypeName(), expected[i].mType) << i;
        EXPECT_EQ(effect->GetPosition(), expected[i].mPosition) << i;
        EXPECT_EQ(effect->GetUseCache(), expected[i].mUseCache) << i;
        EXPECT_EQ(effect->IsActive(), expected[i].mActive) << i;
        EXPECT_EQ(effect->GetComponent(), &Get("three")) << "listens to its component";
    }
    // The cast proves the concrete class and opens the settings that the ComponentFX base does not
    // offer here.
    const auto* inner = dynamic_cast<ComponentInnerShadow*>(Effect("three", 0));
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->GetShadow().mEnabled);
    EXPECT_TRUE(inner->GetShadow().mInner);
    EXPECT_TRUE(inner->GetAllowApproximation());

    const auto* dual = dynamic_cast<ComponentDualInnerShadow*>(Effect("three", 1));
    ASSERT_NE(dual, nullptr);
    // The colour text is in ARGB order: "#80112233" has alpha 0x80.
    EXPECT_EQ(dual->GetInnerShadow().mColour, juce::Colour(0x80112233u));
    EXPECT_EQ(dual->GetInnerShadow().mRadius, 3.0f);
    EXPECT_EQ(dual->GetInnerShadow().mOffsetY, 2);
    EXPECT_TRUE(dual->GetInnerShadow().mInner);
    // The dual effect holds two shadows from one declaration, which differ in mInner. Flipping
    // that flag in a copy gives the value expected for the border's shadow.
    ShadowEffect border = dual->GetInnerShadow();
    border.mInner = false;
    EXPECT_TRUE(SameShadow(dual->GetBorderShadow(), border)) << "the same shadow outside";

    const auto* drop = dynamic_cast<ComponentDropShadow*>(Effect("three", 2));
    ASSERT_NE(drop, nullptr);
    EXPECT_TRUE(drop->GetShadow().mEnabled) << "the drop shadow's own switch is forced on";
    EXPECT_FALSE(drop->GetShadow().mInner);
    EXPECT_FALSE(drop->GetAllowApproximation());
}

// The shadow starts inside the border, not at the component's edge. For "i" the 3 pixel border
// fills x 20 to 22, so x 23 is the first shaded column and x 50 is far beyond the radius of 4. In
// "under" and "over" a green child fills the whole parent, which shows whether the shadow is
// painted before or after the children.
TEST_F(ComponentEffectsTest, AnInnerShadowDarkensJustInsideTheBorderOutline)
{
    const std::string inner = R"(fx1="inner-shadow" fx1-inner-shadow-radius="4")";
    const std::string child =
        R"(<component title="%" x="0" y="0" w="60" h="40" bg-color="#ff00ff00"/>)";
    // Works on a copy, so the template keeps its '%' for the next call and each child gets a title
    // of its own.
    const auto childNamed = [&child](const std::string& name)
    {
        std::string xml = child;
        xml.replace(xml.find('%'), 1, name);
        return xml;
    };
    Build(
        EffectsComponentXml("i", R"(x="20" y="20" w="60" h="40" bg-color="#ffffffff"
              border-thickness="3" border-color="#ffff0000" )" +
                                     inner) +
        EffectsComponentXml("under", R"(x="120" y="20" w="60" h="40" )" + inner, childNamed("u")) +
        EffectsComponentXml(
            "over", R"(x="200" y="20" w="60" h="40" fx1-inner-shadow-over-children="1" )" + inner,
            childNamed("o")));
    const juce::Image image = PaintToImage(mRoot);
    EXPECT_EQ(image.getPixelAt(21, 40), juce::Colours::red) << "the border itself stays";
    const juce::Colour inside = image.getPixelAt(23, 40);
    EXPECT_LT(inside.getRed(), 235) << Hex(inside);
    // A black shadow over white lowers all channels alike; a difference between red and blue would
    // mean that the red border had bled in.
    EXPECT_EQ(inside.getRed(), inside.getBlue()) << "darkened white, not tinted";
    EXPECT_EQ(image.getPixelAt(50, 40), juce::Colours::white) << "the middle stays";
    EXPECT_EQ(MaxAlpha(image, {0, 0, 20, 200}), 0) << "nothing outside";
    EXPECT_EQ(MaxAlpha(image, {0, 0, 300, 20}), 0);

    EXPECT_EQ(image.getPixelAt(120, 40), juce::Colour(0xff00ff00u)) << "under the child";
    // The leftmost column of "over", the counterpart of x 120 in "under": same child and same
    // radius, so the over-children setting makes the difference.
    const juce::Colour covered = image.getPixelAt(200, 40);
    EXPECT_LT(covered.getGreen(), 200) << "over the child: " << Hex(covered);
    EXPECT_EQ(image.getPixelAt(230, 40), juce::Colour(0xff00ff00u));
}

// Four components form a grid: the right column repeats the left 140 pixels further on with
// approximation forbidden, the lower row repeats the upper 90 pixels down without rounded corners.
// Comparing left with right shows whether the setting changes the painting for that outline.
TEST_F(ComponentEffectsTest, ARoundedOutlineUsesThePathFormWithOrWithoutApproximation)
{
    // Starts with a blank because it is appended straight after another attribute's closing quote.
    const std::string shadow = R"( w="60" h="40" rounded-corners-size="10" bg-color="#ffffffff"
        fx1="drop-shadow" fx1-drop-shadow-radius="5" fx1-drop-shadow-offset="3,4")";
    Build(EffectsComponentXml("a", R"(x="20" y="20")" + shadow) +
          EffectsComponentXml("p", R"(x="160" y="20" fx1-drop-shadow-allow-approximation="0")" +
                                       shadow) +
          EffectsComponentXml("ra", R"(x="20" y="110" w="60" h="40" fx1="drop-shadow"
              fx1-drop-shadow-radius="5" fx1-drop-shadow-offset="3,4")") +
          EffectsComponentXml("rp", R"(x="160" y="110" w="60" h="40" fx1="drop-shadow"
              fx1-drop-shadow-radius="5" fx1-drop-shadow-offset="3,4"
              fx1-drop-shadow-allow-approximation="0")"));
    // Makes sure the two rows really have different outline kinds; otherwise the pixel counts
    // below would say nothing about them.
    ASSERT_EQ(Get("a").GetOutline().mKind, JuceKestavoLib::DrawableShape::PathShape);
    ASSERT_EQ(Get("ra").GetOutline().mKind, JuceKestavoLib::DrawableShape::Rectangle);
    const juce::Image image = PaintToImage(mRoot);
    int roundedDifferences = 0;
    int rectangleDifferences = 0;
    // The window covers x 10 to 94 and y 10 to 74, which holds the whole shadow of "a", x 18 to 87
    // and y 19 to 68. Shifted by 140 or 90 it holds those of the others in the same way.
    for (int y = 10; y < 75; ++y)
    {
        for (int x = 10; x < 95; ++x)
        {
            // A comparison adds 1 for a differing pixel and 0 for an equal one.
            roundedDifferences += image.getPixelAt(x, y) != image.getPixelAt(x + 140, y);
            rectangleDifferences +=
                image.getPixelAt(x, y + 90) != image.getPixelAt(x + 140, y + 90);
        }
    }
    EXPECT_EQ(roundedDifferences, 0) << "the path form serves both";
    EXPECT_GT(rectangleDifferences, 0) << "a rectangle takes the gradient form when allowed";
    // Guards against two empty images being equal: x 82 lies right of the component, which ends at
    // x 79, and within the moved shadow.
    EXPECT_GT(image.getPixelAt(82, 45).getAlpha(), 100);
}

// The cache is filled by painting and emptied by a resize or a move, so each step paints first to
// have an image that can be dropped. "live" is painted along with "c" throughout and must never
// gain an image.
TEST_F(ComponentEffectsTest, TheCachedImageIsReusedUntilTheComponentMovesOrResizes)
{
    Build(EffectsComponentXml("c", kShadowed) +
          EffectsComponentXml("live", R"(x="20" y="20" w="40" h="20" fx1="drop-shadow"
              fx1-drop-shadow-radius="6" fx1-use-cache="0")"));
    ComponentFX* effect = Effect("c", 0);
    ASSERT_TRUE(effect->GetUseCache()) << "caching by default";
    EXPECT_FALSE(effect->GetCachedImage().isValid());
    PaintToImage(mRoot);
    // juce::Image is a counted reference to shared pixels. Holding it keeps the first pixels
    // alive, and the comparison after the second paint tests for the very same image, not for
    // equal content.
    const juce::Image first = effect->GetCachedImage();
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.getBounds(), juce::Rectangle<int>(52, 32)) << "the size of the paint area";
    PaintToImage(mRoot);
    EXPECT_EQ(effect->GetCachedImage(), first) << "the second paint reuses the image";

    Get("c").setSize(50, 20);
    EXPECT_FALSE(effect->GetCachedImage().isValid()) << "a resize drops it";
    const juce::Image wider = PaintToImage(mRoot);
    // With width 50 the shadow reaches x 159; the old image ended at x 149, so a stale one would
    // leave this pixel empty.
    EXPECT_GT(wider.getPixelAt(151, 92).getAlpha(), 100) << "redrawn for the new size";
    Get("c").setTopLeftPosition(90, 80);
    EXPECT_FALSE(effect->GetCachedImage().isValid()) << "a move drops it";

    // The move has just emptied the cache, so an image found after this paint could have come from
    // nothing but the inactive effect.
    effect->SetActive(false);
    PaintToImage(mRoot);
    EXPECT_FALSE(effect->GetCachedImage().isValid()) << "nothing painted while off";

    PaintToImage(mRoot);
    EXPECT_FALSE(Effect("live", 0)->GetCachedImage().isValid()) << "fx1-use-cache 0";
}

// The copy must consist of new effect objects, since an effect listens to one component: those of
// the source stay with the source, those of the target follow the target. The source uses values
// away from the defaults, so a setting lost in copying shows up.
TEST_F(ComponentEffectsTest, CopyAppearanceFromCopiesTheStackOntoTheTarget)
{
    Build(EffectsComponentXml("source",
                              std::string(kShadowed) + R"( fx1-drop-shadow-allow-approximation="0"
        fx2="inner-shadow" fx2-inner-shadow-color="#ff334455" fx2-inner-shadow-radius="3"
        fx2-inner-shadow-offset="-1,2" fx2-inner-shadow-over-children="1" fx2-use-cache="0"
        fx2-on="0")"));
    SmartComponent& source = Get("source");
    SmartComponent* target = AddChild(mRoot, "target", {10, 10, 40, 20});
    target->CopyAppearanceFrom(source);

    ComponentFXStack* copied = target->GetEffectStack();
    ASSERT_NE(copied, nullptr);
    // The second effect is switched off in the source and is copied all the same.
    ASSERT_EQ(copied->Size(), 2u);
    ASSERT_EQ(source.GetEffectStack()->Size(), 2u) << "the source keeps its effects";
    for (size_t i = 0; i < 2; ++i)
    {
        const ComponentFX* from = source.GetEffectStack()->Get(i);
        const ComponentFX* to = copied->Get(i);
        // Sharing one object would tie both components to the same cache and the same listener.
        EXPECT_NE(from, to);
        EXPECT_EQ(to->GetTypeName(), from->GetTypeName()) << i;
        EXPECT_EQ(to->GetPosition(), from->GetPosition()) << i;
        EXPECT_EQ(to->GetUseCache(), from->GetUseCache()) << i;
        EXPECT_EQ(to->IsActive(), from->IsActive()) << i;
        EXPECT_EQ(to->GetComponent(), target) << "the copy listens to the target";
        EXPECT_EQ(from->GetComponent(), &source);
    }
    const auto* drop = dynamic_cast<const ComponentDropShadow*>(copied->Get(0));
    ASSERT_NE(drop, nullptr);
    EXPECT_TRUE(SameShadow(drop->GetShadow(),
                           dynamic_cast<ComponentDropShadow*>(Effect("source", 0))->GetShadow()));
    EXPECT_FALSE(drop->GetAllowApproximation());
    const auto* inner = dynamic_cast<const ComponentInnerShadow*>(copied->Get(1));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetShadow().mColour, juce::Colour(0xff334455u));
    EXPECT_EQ(inner->GetShadow().mOffsetX, -1);
    EXPECT_EQ(inner->GetPosition(), ComponentFX::kOverChildren);

    // Worked out from the target's own place at (10, 10): x = 10 + 4 - 6 = 8 and y = 10 + 6 - 6 =
    // 10, again 52 x 32.
    EXPECT_EQ(target->GetPaintBounds(), juce::Rectangle<int>(8, 10, 52, 32))
        << "the target paints over its own shadow";
    const juce::Image image = PaintToImage(mRoot);
    EXPECT_GT(image.getPixelAt(51, 22).getAlpha(), 100);
}

// A bad effect declaration fails the whole component instead of being skipped. In the third case
// fx1 is valid and fx2 is not, so a component with part of its stack must not remain either.
TEST_F(ComponentEffectsTest, RefusedDeclarationsFailTheComponent)
{
    const std::pair<std::string, std::string> cases[] = {
        {R"(fx1="drop-shadow" fx1-drop-shadow-offset="4")",
         "[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using \"4\"."},
        {R"(fx1="glow")", "[ComponentFXStack] Unknown fx type : glow"},
        {R"(fx1="drop-shadow" fx2="inner-shadow" fx2-inner-shadow-radius="abc")",
         "Unknown constant: abc"},
        {R"(fx1="inner-shadow" fx1-inner-shadow-color="notacolour")",
         "Attribute color malformed notacolour"},
    };
    for (const auto& [attributes, message] : cases)
    {
        const std::string error =
            BuildError(EffectsComponentXml("bad", R"(x="0" y="0" w="10" h="10" )" + attributes));
        // Searches within the error, which leaves room for text around the expected message.
        EXPECT_NE(error.find(message), std::string::npos) << attributes << "\n" << error;
        EXPECT_EQ(mBuilder.Find("bad"), nullptr) << "nothing half-built stays: " << attributes;
    }
}
