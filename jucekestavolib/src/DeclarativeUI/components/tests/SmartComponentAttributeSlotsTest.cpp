#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "SmartComponentTestSupport.h"
#include "graphics/DrawableImage.h"
#include "graphics/DrawableLine.h"
#include "graphics/StrokeDrawable.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::SmartTest;
using Kestavo::JuceKestavoLib::ADrawable;
using Kestavo::JuceKestavoLib::AttributeList;
using Kestavo::JuceKestavoLib::DrawableImage;
using Kestavo::JuceKestavoLib::DrawableLine;
using Kestavo::JuceKestavoLib::IDrawable;
using Kestavo::JuceKestavoLib::StrokeDrawable;
using Kestavo::JuceKestavoLib::DeclarativeUI::SlotNameToAttributeName;

namespace
{
class AttributeSlotsTest : public ::testing::Test
{
protected:
    AttributeSlotsTest()
    {
        mParent.setBounds(0, 0, 400, 300);
        mComponent = AddChild(mParent, "Knob", {10, 10, 100, 50});
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    SmartComponent mParent{"Parent"};
    SmartComponent* mComponent = nullptr;
};

TEST(SlotNameToAttributeNameTest, CamelCaseBecomesDashedLowerCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"HoverColor", "hover-color"},
        {"BgImageMarginX", "bg-image-margin-x"},
        {"Title", "title"},
        {"URLText", "url-text"},
        {"x", "x"},
        {"AlphaHitTest2", "alpha-hit-test2"},
        {"JUCE", "juce"},
        {"", ""},
    };
    for (const auto& [camel, dashed] : cases)
    {
        EXPECT_EQ(SlotNameToAttributeName(camel), dashed) << camel;
    }
}

TEST_F(AttributeSlotsTest, TheTableAnswersOwnHoverAndDisableNames)
{
    const AttributeList& table = SmartComponent::GetClassAttributeList();
    EXPECT_EQ(table.GetName(), "smartcomponent");
    for (const char* name :
         {"title", "x", "y", "w", "h", "bg-image", "bg-image-hover", "disable-bg-image",
          "hover-color", "hover-bg-color", "disable-border-color", "flex", "align-self",
          "juceRepaintOnMouseActivity", "alpha-hit-test-threshold", "using-desktop-scale"})
    {
        EXPECT_NE(table.Find(name), nullptr) << name;
    }
    EXPECT_EQ(table.At("title").mFlags, JuceKestavoLib::kAttributeNoCopy);
    EXPECT_EQ(table.At("bg-image").mFlags, JuceKestavoLib::kAttributeImage);
    EXPECT_EQ(table.At("x").mFlags, 0);
    EXPECT_EQ(&mComponent->GetAttributeList(), &table);
    EXPECT_NEAR(table.At("alpha-hit-test-threshold").mDefault.ToDouble(), 0.2509804, 1e-7);
}

TEST_F(AttributeSlotsTest, HoverColourSlotSetsAndClearsTheColourAndMouseRepaints)
{
    auto slot = SlotOf<void(const std::string&)>(*mComponent, "SetHoverColor");
    ASSERT_TRUE(slot);
    slot("ff102030");
    EXPECT_EQ(mComponent->GetHoverLook().GetBackground().GetColour(), juce::Colour(0xff102030u));
    EXPECT_TRUE(mComponent->GetHoverLook().GetBackground().HasOwnColour());
    EXPECT_TRUE(mComponent->GetRepaintsOnMouseActivity());
    slot("00ffffff");
    EXPECT_FALSE(mComponent->GetHoverLook().GetBackground().HasOwnColour())
        << "the hover look inherits again";
    EXPECT_FALSE(mComponent->GetRepaintsOnMouseActivity());
}

TEST_F(AttributeSlotsTest, SlotsNamedAfterAttributes)
{
    auto setX = SlotOf<void(int)>(*mComponent, "Setx");
    ASSERT_TRUE(setX);
    setX(42);
    EXPECT_EQ(mComponent->getX(), 42);

    auto setTitle = SlotOf<void(const std::string&)>(*mComponent, "SetTitle");
    ASSERT_TRUE(setTitle);
    setTitle("Renamed");
    EXPECT_EQ(mComponent->getName(), "Renamed");
    EXPECT_EQ(mComponent->GetName(), "Renamed");

    auto margin = SlotOf<void(double)>(*mComponent, "SetBgImageMarginX");
    ASSERT_TRUE(margin);
    margin(7.5);
    EXPECT_EQ(mComponent->GetBackgroundImageMarginX(), 7.5f);

    auto fitHeight = SlotOf<void(int)>(*mComponent, "SetFitHeightToText");
    auto fitWidth = SlotOf<void(int)>(*mComponent, "SetFitWidthToText");
    fitHeight(1);
    fitWidth(1);
    EXPECT_FALSE(mComponent->GetFitHeightToText());
    EXPECT_TRUE(mComponent->GetFitWidthToText());
}

TEST_F(AttributeSlotsTest, UnknownAndShortNamesGiveNoSlot)
{
    TestSupport::LogCapture capture;
    EXPECT_FALSE(mComponent->CreateAttributeSlot("SetNoSuchThing"));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Warning,
                                 "Slot SetNoSuchThing: attribute 'no-such-thing' not found in "
                                 "component 'Knob'"))
        << capture.Dump();
    capture.Clear();
    EXPECT_FALSE(mComponent->CreateAttributeSlot("Set"));
    EXPECT_FALSE(mComponent->CreateAttributeSlot("Foo"));
    EXPECT_FALSE(mComponent->CreateAttributeSlot("setx"));
    EXPECT_FALSE(capture.Contains("Slot ")) << capture.Dump();
    EXPECT_FALSE(mComponent->CreateAttributeSlot("SetNoSuchThing")) << "failures are not kept";
    EXPECT_EQ(capture.Count("not found in component 'Knob'"), 1u);
}

TEST_F(AttributeSlotsTest, GenericSlots)
{
    auto setInt = SlotOf<void(const std::string&, int)>(*mComponent, "SetAttributeInt");
    auto setDouble = SlotOf<void(const std::string&, double)>(*mComponent, "SetAttributeDouble");
    auto setText =
        SlotOf<void(const std::string&, const std::string&)>(*mComponent, "SetAttributeStr");
    auto setColour =
        SlotOf<void(const std::string&, const std::string&)>(*mComponent, "SetAttributeColor");
    ASSERT_TRUE(setInt && setDouble && setText && setColour);

    mComponent->setVisible(true);
    setInt("hide", 1);
    EXPECT_FALSE(mComponent->isVisible());
    setInt("hide", 0);
    EXPECT_TRUE(mComponent->isVisible());

    setDouble("w", 120.7);
    EXPECT_EQ(mComponent->getWidth(), 120);

    setText("tooltip", "Hint");
    EXPECT_EQ(mComponent->GetTooltip().mText, "Hint");

    setColour("hover-color", "ff00ff00");
    EXPECT_EQ(mComponent->GetHoverLook().GetBackground().GetColour(), juce::Colour(0xff00ff00u));
    setColour("hover-color", "#ff00ff00");
    EXPECT_FALSE(mComponent->GetHoverLook().GetBackground().HasOwnColour())
        << "a number sign is no hexadecimal digit: transparent white clears";

    const int32_t mode = mComponent->GetResizeMode();
    setInt("using-scale", 0);
    EXPECT_EQ(mComponent->GetResizeMode(), mode);

    TestSupport::LogCapture capture;
    setInt("nothing", 3);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error,
                                 "Slot SetAttributeInt: attribute 'nothing' not found in "
                                 "component Knob"))
        << capture.Dump();
    EXPECT_THROW(setInt("tooltip", 3), std::invalid_argument)
        << "an int is no text: the conversion's exception leaves the slot";
}

TEST_F(AttributeSlotsTest, SecondRegistrationKeepsTheFirstAndWarnsOnce)
{
    TestSupport::LogCapture capture;
    ASSERT_TRUE(mComponent->CreateAttributeSlot("SetAttributeDouble"));
    mComponent->RegisterSlot<void(const std::string&, double)>(
        "SetAttributeDouble", [](const std::string&, double) { FAIL() << "second slot called"; });
    EXPECT_EQ(capture.Count("[RegisterSlot] slot is registered for the second time : "
                            "SetAttributeDouble"),
              1u);
    RegistryEntry entry;
    ASSERT_TRUE(mComponent->GetSlot("SetAttributeDouble", entry));
    EXPECT_EQ(entry.kind, JuceKestavoLib::DeclarativeUI::e_void_string_double);
    boost::any_cast<std::function<void(const std::string&, double)>>(entry.value)("h", 33.0);
    EXPECT_EQ(mComponent->getHeight(), 33);

    ASSERT_TRUE(mComponent->GetSlot("SetAttributeInt", entry));
    EXPECT_EQ(entry.kind, JuceKestavoLib::DeclarativeUI::e_void_string_int);
    ASSERT_TRUE(mComponent->GetSlot("SetAttributeStr", entry));
    EXPECT_EQ(entry.kind, JuceKestavoLib::DeclarativeUI::e_void_string_string);
}

TEST_F(AttributeSlotsTest, CopyingTheAppearanceLeavesTheComponentsOwnAttributes)
{
    SmartComponent* source = AddChild(mParent, "Source", {5, 5, 30, 30});
    source->SetBackgroundColour(juce::Colour(0xff224466u));
    source->GetTooltip().mText = "source tip";
    mComponent->CopyAppearanceFrom(*source);
    EXPECT_EQ(mComponent->GetBackground().GetColour(), juce::Colour(0xff224466u));
    EXPECT_EQ(mComponent->getBounds(), juce::Rectangle<int>(10, 10, 100, 50));
    EXPECT_EQ(mComponent->GetTooltip().mText, "");
    EXPECT_EQ(mComponent->getName(), "Knob");
}

TEST(CopyDrawableTest, CopiesKeepTheirKindAndParent)
{
    juce::ScopedJuceInitialiser_GUI gui;
    EXPECT_EQ(SmartComponent::CopyDrawable(nullptr), nullptr);

    ADrawable parent("parent");
    parent.SetBackgroundColour(juce::Colour(0xff123456u));
    ADrawable look("look");
    look.SetParentDrawable(&parent);
    const std::unique_ptr<IDrawable> lookCopy = SmartComponent::CopyDrawable(&look);
    auto* copiedLook = dynamic_cast<ADrawable*>(lookCopy.get());
    ASSERT_NE(copiedLook, nullptr);
    EXPECT_EQ(copiedLook->GetParentDrawable(), &parent);
    EXPECT_FALSE(copiedLook->GetBackground().HasOwnColour());
    parent.SetBackgroundColour(juce::Colour(0xff654321u));
    EXPECT_EQ(copiedLook->GetBackground().GetColour(), juce::Colour(0xff654321u))
        << "the copy still inherits";

    DrawableImage image("image");
    const std::unique_ptr<IDrawable> imageCopy = SmartComponent::CopyDrawable(&image);
    EXPECT_NE(dynamic_cast<DrawableImage*>(imageCopy.get()), nullptr);

    SmartComponent component("widget");
    const std::unique_ptr<IDrawable> componentCopy = SmartComponent::CopyDrawable(&component);
    EXPECT_EQ(typeid(*componentCopy), typeid(ADrawable)) << "derived looks copy as plain looks";

    DrawableLine line;
    EXPECT_NE(dynamic_cast<DrawableLine*>(SmartComponent::CopyDrawable(&line).get()), nullptr);

    StrokeDrawable stroke;
    stroke.SetName("S");
    try
    {
        SmartComponent::CopyDrawable(&stroke);
        FAIL() << "a plain stroke is not copyable";
    }
    catch (const CException& error)
    {
        EXPECT_EQ(
            std::string(error.what()).rfind("Can't copy drawable S: Unknown drawable type.", 0), 0u)
            << error.what();
    }
}
} // namespace
