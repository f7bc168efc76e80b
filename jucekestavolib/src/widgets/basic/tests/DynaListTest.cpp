// Dynamic lists built from inline GUI XML by the UI builder with the container and basic widget
// libraries registered as the editor registers them; slots are called and signals sent through
// the signal machinery, bounds read after the layout, under the test script's Xvfb.

#include "widgets/basic/DynaList.h"

#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/builder/IRootView.h"
#include "DeclarativeUI/components/SmartComponentMouseGroup.h"
#include "LogCapture.h"
#include "TestUiBuilder.h"
#include "graphics/GLRenderContext.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/basic/Spinner.h"
#include "widgets/containers/ContainerWidgets.h"
#include "widgets/containers/Shadower.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/ProgressBar.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <boost/signals2/signal.hpp>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::DynaListTest
{
namespace
{
using JuceKestavoLib::Button;
using JuceKestavoLib::DynaList;
using JuceKestavoLib::DeclarativeUI::Flex;
using JuceKestavoLib::DeclarativeUI::RegistryEntry;
using JuceKestavoLib::DeclarativeUI::SignalConnector;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using ::testing::HasSubstr;

/** A root that answers the builder's root-view questions, so that a Flex may animate. */
class RootView : public SmartComponent, public JuceKestavoLib::DeclarativeUI::IRootView
{
public:
    using SmartComponent::SmartComponent;

    void SetSizing(bool sizing) override { mSizing = sizing; }

    bool IsSizing() const override { return mSizing; }

    // The root takes the call and keeps nothing, so a list under test can ask for a background
    // without a real OpenGL view behind the root.
    void SetOpenGLBackground(SmartComponent*) override {}

    bool mSizing = false;
};

/** Each element's button writes "on" into its row. */
constexpr const char* kOnConnection = R"~(<signals><connect src="RowBtn" signal="ToggleOn")~"
                                      R"~( dest="Row" slot="SetText('on')"/></signals>)~";

/** A template "Row" of the given size holding the button "RowBtn". */
std::string RowTemplate(int width, int height)
{
    // The button keeps 10 x 10 whatever size the row gets, so a test can choose a row size for its
    // layout sums and still find RowBtn inside it.
    return R"(<label title="Row" x="0" y="0" w=")" + std::to_string(width) + R"(" h=")" +
           std::to_string(height) +
           R"("><button title="RowBtn" x="0" y="0" w="10" h="10"/></label>)";
}

// Holds one document at a time under a visible root. A test builds a list, then finds components
// by name with Get, As or L, drives them through CallSlot and listens through RecordInt. A second
// Build in the same test replaces the document, so references taken from the first must not be
// used after it; a lookup by name finds the new components.
class DynaListFixture : public ::testing::Test
{
protected:
    DynaListFixture()
    {
        mRoot.setBounds(0, 0, 400, 300);
        mRoot.setVisible(true);
    }

    /** A fresh builder and document of a list "L" (attributes and children given). */
    DynaList& Build(const std::string& attributes, const std::string& children)
    {
        BuildDocument(R"(<dynalist title="L" x="0" y="0" w="100" h="50" )" + attributes + ">" +
                      children + "</dynalist>");
        return L();
    }

    // The order matters: the old builder goes before the components it built, the root is emptied
    // so that repeated names such as L and Row cannot match leftovers, and the three widget
    // families are registered before the XML is read, as the builder needs their creators to make
    // the tags.
    void BuildDocument(const std::string& elements)
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot);
        JuceKestavoLib::RegisterContainerWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterFrameWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->Build("<gui>" + elements + "</gui>");
    }

    /** The text a build throws, without its throw site; empty when it builds. */
    std::string BuildError(const std::string& attributes, const std::string& children)
    {
        // A build that throws may leave part of its document under the root; the next
        // BuildDocument clears it, so several failing builds can follow one another in a test.
        try
        {
            Build(attributes, children);
        }
        catch (const std::exception& error)
        {
            return WithoutSite(error.what());
        }
        return {};
    }

    static std::string WithoutSite(std::string text)
    {
        // Cuts from the last opening parenthesis, and only if the text ends with a closing one:
        // "too big (max 5)(a.cpp:7)" becomes "too big (max 5)". An empty text has no parenthesis,
        // so the first test fails and back() is not called on it.
        const size_t open = text.rfind('(');
        if (open != std::string::npos && text.back() == ')')
        {
            text.erase(open);
        }
        return text;
    }

    DynaList& L() { return As<DynaList>("L"); }

    // Searches the root at every depth and throws instead of returning null, so a wrong name ends
    // the test with that name in the message. The bare name Row finds the template, 0Row the first
    // element.
    SmartComponent& Get(const std::string& name)
    {
        SmartComponent* found = mRoot.FindChildByName(name, true);
        if (found == nullptr)
        {
            throw std::runtime_error("no component " + name);
        }
        return *found;
    }

    template <class T> T& As(const std::string& name)
    {
        // The cast is checked at run time, so a component built as another class than the test
        // expects is reported by name, apart from the case of a missing one.
        T* typed = dynamic_cast<T*>(&Get(name));
        if (typed == nullptr)
        {
            throw std::runtime_error(name + " has another class");
        }
        return *typed;
    }

    /** Calls the component's slot through its slot table. */
    template <class Signature, class... Args>
    static void CallSlot(SmartComponent& component, const std::string& name, Args... args)
    {
        // The slot is stored type-erased, so Signature must match the stored function type exactly
        // or any_cast throws. The call is direct: an exception from the slot reaches the test,
        // whereas one thrown in a slot called by a signal ends up in the log.
        RegistryEntry entry;
        if (!component.GetSlot(name, entry))
        {
            throw std::runtime_error("no slot " + name);
        }
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }

    /** Records what an int signal of the component sends. */
    static void RecordInt(SmartComponent& component, const std::string& name,
                          std::function<void(int)> record)
    {
        // The table holds a pointer to the signal, so the recorder is connected to the component's
        // own signal and hears what is sent from here on, not what the build sent before. A failed
        // ASSERT leaves this helper alone; the calling test goes on.
        RegistryEntry entry;
        ASSERT_TRUE(component.GetSignal(name, entry)) << name;
        boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)->connect(record);
    }

    std::vector<std::string> ElementNames()
    {
        std::vector<std::string> names;
        for (const SmartComponent* element : L().GetElements())
        {
            names.push_back(element->getName().toStdString());
        }
        return names;
    }

    // Members are destroyed in reverse order: the builder first, then the root with its
    // components, and JUCE last, since components may not outlive the JUCE set-up they rely on.
    juce::ScopedJuceInitialiser_GUI mGui;
    RootView mRoot{"Root"};
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
};

TEST_F(DynaListFixture, TheTemplateMustBeADirectChildAndIsHidden)
{
    // Here Row exists but sits inside Box, one level too deep: the lookup stops at the list's own
    // children and the build fails.
    EXPECT_EQ(
        BuildError(R"(template-comp="Row")", R"(<label title="Box" x="0" y="0" w="10" h="10">)" +
                                                 RowTemplate(10, 10) + "</label>"),
        "L: can't find template_comp 'Row'. Must be a direct child of L.");
    EXPECT_THAT(BuildError("", RowTemplate(10, 10)),
                HasSubstr("Attribute (template-comp) required not defined"));

    DynaList& list = Build(R"(template-comp="Row" padding="4")", RowTemplate(100, 20));
    ASSERT_EQ(list.GetTemplate(), &Get("Row"));
    EXPECT_FALSE(Get("Row").isVisible());
    EXPECT_TRUE(list.GetElements().empty());
    EXPECT_EQ(list.getHeight(), 4) << "no element: the pad alone";

    JuceKestavoLib::GLRenderContext context;
    context.SetRenderScale(2.0f);
    // The pad follows the render scale of the context: 4 x 2 = 8. The height is read after an
    // explicit layout from element 0, which puts the new pad into it.
    list.SetGLContext(&context);
    EXPECT_EQ(list.GetPad(), 8);
    list.LayoutFrom(0);
    EXPECT_EQ(list.getHeight(), 8);
    // The context is a local of this test while the list lives until the fixture goes, so the list
    // must let go of the pointer before the context is destroyed.
    list.SetGLContext(nullptr);
}

TEST_F(DynaListFixture, EveryNameOfAnElementTakesItsIndexAndConnectionsStayInsideIt)
{
    // The index goes in front of the template's names, at the row and at the button inside it,
    // which keeps names apart between elements.
    DynaList& list =
        Build(R"(template-comp="Row" initial-nb-elem="2")", RowTemplate(100, 20) + kOnConnection);
    EXPECT_THAT(ElementNames(), ::testing::ElementsAre("0Row", "1Row"));
    EXPECT_NE(Get("1Row").FindChildByName("1RowBtn", false), nullptr);
    EXPECT_TRUE(Get("1Row").isVisible());
    EXPECT_TRUE(Get("1RowBtn").isVisible());
    // The list keeps the connection once, with the template's names; two elements still leave a
    // count of 1, because the index is put on when an element is wired.
    EXPECT_EQ(list.GetSignalConnections().size(), 1u);

    As<Button>("0RowBtn").SetToggleState(true);
    EXPECT_EQ(Get("0Row").GetText(), "on");
    EXPECT_EQ(Get("1Row").GetText(), "") << "element 1 is wired to itself only";
    As<Button>("1RowBtn").SetToggleState(true);
    EXPECT_EQ(Get("1Row").GetText(), "on");
}

TEST_F(DynaListFixture, ConnectionsComeInDocumentOrderThroughTheBuildersDirectives)
{
    DynaList& list =
        Build(R"(template-comp="Row" initial-nb-elem="1")",
              RowTemplate(100, 20) + R"~(<signals><connect src="Row" signal="MouseDownVoid")~"
                                     R"~( dest="RowBtn" slot="SetText('a')"/>)~"
                                     R"~(<for src="K" from="1" to="2"><connect src="RowBtn")~"
                                     R"~( signal="ToggleOn" dest="Row" slot="SetText('K')"/>)~"
                                     R"~(</for></signals>)~");
    // One plain connect plus a loop over 1 and 2, both ends included, gives 1 + 2 = 3 connections.
    // The loop name K is replaced inside the slot text too.
    ASSERT_EQ(list.GetSignalConnections().size(), 3u);
    // The stored source has no index although element 0 is already wired: the prefix belongs to
    // the wiring of an element, not to the stored connection.
    EXPECT_EQ(list.GetSignalConnections()[0].mSrc, "Row");
    EXPECT_EQ(list.GetSignalConnections()[1].mSlot, "SetText('1')");
    EXPECT_EQ(list.GetSignalConnections()[2].mSlot, "SetText('2')");
}

TEST_F(DynaListFixture, AMissingSourceOrDestinationOrABadSlotEndsTheWiring)
{
    // One initial element is enough to make the build itself wire something; with none, these
    // faulty connections would not be tried and the build would not throw for them.
    const std::string one = R"(template-comp="Row" initial-nb-elem="1")";
    EXPECT_EQ(BuildError(one, RowTemplate(100, 20) +
                                  R"~(<signals><connect src="Nope" signal="ToggleOn" dest="Row")~"
                                  R"~( slot="SetText('on')"/></signals>)~"),
              "L: can't find signal src 0Nope");
    EXPECT_EQ(BuildError(one, RowTemplate(100, 20) +
                                  R"~(<signals><connect src="RowBtn" signal="ToggleOn")~"
                                  R"~( dest="Nope" slot="SetText('on')"/></signals>)~"),
              "L: can't find signal dest 0Nope");
    // This text can use the plain raw string delimiter because it holds no closing parenthesis
    // followed by a quote. The well-formed slots end in exactly that pair, hence the tilde
    // delimiter around them.
    EXPECT_EQ(BuildError(one, RowTemplate(100, 20) +
                                  R"(<signals><connect src="RowBtn" signal="ToggleOn")"
                                  R"( dest="Row" slot="SetText"/></signals>)"),
              " Bad slot name 'SetText' : Missing parenthesis.");

    // A template whose destination went: element 1's wiring fails in a slot called by a signal,
    // whose sender logs it.
    DynaList& list = Build(one, R"(<label title="Row" x="0" y="0" w="100" h="20">)"
                                R"(<label title="Nope" x="0" y="0" w="5" h="5"/></label>)"
                                R"(<button title="Add" x="0" y="100" w="10" h="10"/>)"
                                R"~(<signals><connect src="Row" signal="MouseDownVoid")~"
                                R"~( dest="Nope" slot="SetText('x')"/></signals>)~");
    // Element 0 was copied and wired while Nope was still in the template, so it is complete.
    // Copies made from now on lack the label, and wiring element 1 looks for 1Nope in vain.
    Get("Row").DeleteSmartChild(Get("Row").FindChildByName("Nope", false));
    // Add is a child of the list without being its template or an element, so it is not copied and
    // keeps its plain name. Its toggle runs EmplaceBack inside a signal, the path on which the
    // error must be logged instead of thrown.
    ASSERT_TRUE(SignalConnector(&Get("Add"), &list).ConnectByName("ToggleOn", "EmplaceBack()"));
    const TestSupport::LogCapture capture;
    As<Button>("Add").SetToggleState(true);
    EXPECT_TRUE(capture.Contains("L: can't find signal dest 1Nope")) << capture.Dump();
    EXPECT_EQ(list.GetElements().size(), 2u) << "the element stays, unwired";
}

TEST_F(DynaListFixture, ResizeDeletesFromTheBackAndEmplaceBackAppends)
{
    DynaList& list = Build(R"(template-comp="Row" padding="4")", RowTemplate(100, 20));
    CallSlot<void(int)>(list, "Resize", 3);
    EXPECT_THAT(ElementNames(), ::testing::ElementsAre("0Row", "1Row", "2Row"));
    // The pad stands once at the start and once after each row: 4 + 3 x (20 + 4) = 76. The same
    // sum gives 52 for two rows, 28 for one and 4 for none.
    EXPECT_EQ(list.getHeight(), 76);
    CallSlot<void(int)>(list, "Resize", 0);
    EXPECT_TRUE(list.GetElements().empty());
    EXPECT_EQ(mRoot.FindChildByName("0Row", true), nullptr) << "deleted";
    EXPECT_EQ(list.getHeight(), 4);

    // Deleting from an empty list does nothing: no exception, and the height stays at the pad.
    CallSlot<void()>(list, "DeleteBack");
    EXPECT_TRUE(list.GetElements().empty());
    EXPECT_EQ(list.getHeight(), 4);
    CallSlot<void()>(list, "EmplaceBack");
    CallSlot<void()>(list, "EmplaceBack");
    // Numbering starts again at 0 after the list was emptied, as the index comes from the present
    // number of elements and not from a running counter.
    EXPECT_THAT(ElementNames(), ::testing::ElementsAre("0Row", "1Row"));
    EXPECT_EQ(list.getHeight(), 52);
    CallSlot<void()>(list, "DeleteBack");
    EXPECT_THAT(ElementNames(), ::testing::ElementsAre("0Row"));
    EXPECT_EQ(list.getHeight(), 28);
}

TEST_F(DynaListFixture, AResizeAddsOrRemovesEveryElementThenLaysTheListOutOnce)
{
    // The template is as wide as the list, 100, so a grid row has room for one cell and both
    // displays must reach the same height: 4 + 200 x 24 = 4804.
    for (const char* display : {"vertical", "grid"})
    {
        SCOPED_TRACE(display);
        DynaList& list =
            Build(std::string(R"(template-comp="Row" padding="4" display=")") + display + "\"",
                  RowTemplate(100, 20));
        std::vector<int> heights;
        // Connected after the build, so the heights of the first layout are not in the record.
        RecordInt(list, "HeightChanged", [&](int height) { heights.push_back(height); });
        CallSlot<void(int)>(list, "Resize", 200);
        EXPECT_EQ(list.GetElements().size(), 200u);
        // One layout: the height is told once or twice (the list's own size, then the flex's
        // pass), always the final one, never the 199 heights in between.
        EXPECT_LE(heights.size(), 2u) << ::testing::PrintToString(heights);
        // Comparing the count of the final height with the size of the record proves that no other
        // height was sent. It also holds when nothing was sent, which is why the height itself is
        // checked next.
        EXPECT_EQ(std::count(heights.begin(), heights.end(), 4 + 200 * 24),
                  static_cast<std::ptrdiff_t>(heights.size()))
            << ::testing::PrintToString(heights);
        EXPECT_EQ(list.getHeight(), 4 + 200 * 24);
        // The last two rows are the ones a layout run too early or stopped too soon would leave on
        // top of each other or outside the list.
        EXPECT_LT(Get("198Row").getBottom(), Get("199Row").getY());
        EXPECT_LE(Get("199Row").getBottom(), 4 + 200 * 24);
        heights.clear();
        CallSlot<void(int)>(list, "Resize", 0);
        EXPECT_TRUE(list.GetElements().empty());
        EXPECT_LE(heights.size(), 2u) << ::testing::PrintToString(heights);
        EXPECT_EQ(std::count(heights.begin(), heights.end(), 4),
                  static_cast<std::ptrdiff_t>(heights.size()))
            << ::testing::PrintToString(heights);
        EXPECT_EQ(list.getHeight(), 4);
    }
}

TEST_F(DynaListFixture, ANegativeCountIsZeroAndOneAboveTheCapIsRefused)
{
    DynaList& list = Build(R"(template-comp="Row" initial-nb-elem="2")", RowTemplate(100, 20));
    CallSlot<void(int)>(list, "Resize", -5);
    EXPECT_TRUE(list.GetElements().empty());
    // Leaves one element, so that the refusal below can be told from a list that was emptied or
    // cut to the cap.
    CallSlot<void(int)>(list, "Resize", 1);
    const TestSupport::LogCapture capture;
    // One above the cap of 4096. The slot logs an error and leaves the list as it was, it does not
    // shorten the request to 4096.
    CallSlot<void(int)>(list, "Resize", 4097);
    EXPECT_EQ(list.GetElements().size(), 1u);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "L: can't resize to 4097 elements"))
        << capture.Dump();

    // In the XML the same limits end the build with an exception, and a negative count is an error
    // there instead of being taken as zero.
    EXPECT_THAT(BuildError(R"(template-comp="Row" initial-nb-elem="4097")", RowTemplate(10, 10)),
                HasSubstr("attribute initial-nb-elem too big: 4097 (max 4096)"));
    EXPECT_THAT(BuildError(R"(template-comp="Row" initial-nb-elem="-1")", RowTemplate(10, 10)),
                HasSubstr("initial-nb-elem"));
    // 2147483648 is one more than a 32-bit int can hold, so the range must be checked before the
    // value is stored as a pad.
    EXPECT_THAT(BuildError(R"(template-comp="Row" padding="2147483648")", RowTemplate(10, 10)),
                HasSubstr("attribute padding too big"));
}

TEST_F(DynaListFixture, AVerticalListIsAFlexColumnAsTallAsItsVisibleElements)
{
    DynaList& list =
        Build(R"(template-comp="Row" padding="4" initial-nb-elem="3")", RowTemplate(30, 20));
    // These are the settings a list has when no display is given; the heights and widths checked
    // below follow from the column direction and the length mode.
    EXPECT_EQ(list.GetDirection(), juce::FlexBox::Direction::column);
    EXPECT_EQ(list.GetJustify(), Flex::kJustifySpaceAround);
    EXPECT_EQ(list.GetAlignContent(), juce::FlexBox::AlignContent::stretch);
    EXPECT_TRUE(list.GetLengthMode().mHeight);
    EXPECT_EQ(list.getHeight(), 76) << "4 + 3 x (4 + 20)";
    for (const SmartComponent* element : list.GetElements())
    {
        // The template is 30 wide: the column stretches its elements across the list and takes
        // only their height from the template.
        EXPECT_EQ(element->getWidth(), 100) << "as wide as the list";
        EXPECT_EQ(element->getHeight(), 20);
    }
    // The 16 pixels left by three rows of 20 in a height of 76 are spread by the justify setting,
    // so the test checks order, gaps and limits, not exact positions.
    EXPECT_LT(Get("0Row").getY(), Get("1Row").getY());
    EXPECT_LT(Get("1Row").getBottom(), Get("2Row").getY());
    EXPECT_LE(Get("2Row").getBottom(), 76);

    Get("1Row").setVisible(false);
    EXPECT_EQ(list.getHeight(), 52) << "an invisible element takes no room";
    EXPECT_LT(Get("0Row").getBottom(), Get("2Row").getY());
    EXPECT_LE(Get("2Row").getBottom(), 52);

    // With element 1 still hidden the sum is 4 + (30 + 4) + (20 + 4) = 62.
    Get("0Row").setSize(100, 30);
    EXPECT_EQ(list.getHeight(), 62) << "a resized element lays the list out again";

    // No padding is given here and both elements get hidden, which leaves no length to add up; the
    // list still keeps one pixel of height. From this line on the first list is replaced and must
    // not be used.
    DynaList& empty = Build(R"(template-comp="Row" initial-nb-elem="2")", RowTemplate(30, 20));
    Get("0Row").setVisible(false);
    Get("1Row").setVisible(false);
    EXPECT_EQ(empty.getHeight(), 1) << "below 2 becomes 1";
}

TEST_F(DynaListFixture, AGridFillsRowsOfTemplateSizedCells)
{
    DynaList& list = Build(R"(template-comp="Row" padding="4" display="grid" initial-nb-elem="3")",
                           RowTemplate(40, 20));
    // Cells of 40 with a pad of 4 start at x = 4 and 48. A third would start at 92 and end at 132,
    // beyond the width of 100, so it goes to the next row at y = 4 + 20 + 4 = 28, and the height
    // is 28 + 20 + 4 = 52.
    EXPECT_EQ(Get("0Row").getPosition(), juce::Point<int>(4, 4));
    EXPECT_EQ(Get("1Row").getPosition(), juce::Point<int>(48, 4));
    EXPECT_EQ(Get("2Row").getPosition(), juce::Point<int>(4, 28)) << "wraps one pad below";
    EXPECT_EQ(Get("2Row").getWidth(), 40) << "cells keep their size";
    EXPECT_EQ(list.getHeight(), 52) << "one pad below the last element";

    // The tallest cell sets the height of its row: the next row starts at 4 + 40 + 4 = 48 and the
    // list ends at 48 + 20 + 4 = 72.
    Get("1Row").setSize(40, 40);
    EXPECT_EQ(Get("2Row").getPosition(), juce::Point<int>(4, 48)) << "laid out from element 1";
    EXPECT_EQ(list.getHeight(), 72);

    // Element 2 moves up into the free place of the first row, and a single row of height 20 needs
    // 4 + 20 + 4 = 28.
    Get("1Row").setVisible(false);
    EXPECT_EQ(Get("2Row").getPosition(), juce::Point<int>(48, 4)) << "no room for the hidden one";
    EXPECT_EQ(list.getHeight(), 28);

    // Written out with BuildDocument because Build fixes the width at 100. A cell of 40 does not
    // fit in 10, yet wrapping the first one would only leave an empty row above it, so wrapping
    // starts with the second.
    BuildDocument(R"(<dynalist title="L" x="0" y="0" w="10" h="50" template-comp="Row")"
                  R"( padding="4" display="grid" initial-nb-elem="2">)" +
                  RowTemplate(40, 20) + "</dynalist>");
    EXPECT_EQ(Get("0Row").getPosition(), juce::Point<int>(4, 4)) << "the first never wraps";
    EXPECT_EQ(Get("1Row").getPosition(), juce::Point<int>(4, 28));
}

TEST_F(DynaListFixture, ALayoutAskedForDuringALayoutIsNotEnteredAndLayoutChildrenSendsTheSize)
{
    DynaList& list = Build(R"(template-comp="Row" padding="4")", RowTemplate(30, 20));
    std::vector<int> heights;
    std::vector<bool> inLayout;
    RecordInt(list, "HeightChanged",
              [&](int height)
              {
                  heights.push_back(height);
                  inLayout.push_back(list.IsInLayout());
                  const size_t before = list.GetElements().size();
                  // Asks for a layout from within the signal that a layout sends. The list must
                  // turn this down while it is laying out; otherwise layout and signal could call
                  // each other again and again.
                  list.LayoutFrom(0);
                  EXPECT_EQ(list.GetElements().size(), before);
              });
    std::vector<int> widths;
    RecordInt(list, "WidthChanged", [&](int width) { widths.push_back(width); });
    CallSlot<void()>(list, "EmplaceBack");
    EXPECT_EQ(list.getHeight(), 28);
    ASSERT_FALSE(inLayout.empty());
    EXPECT_TRUE(inLayout.front()) << "sent from inside the layout";

    heights.clear();
    widths.clear();
    // Nothing has changed since the last layout, yet the size is sent again: listeners can count
    // on LayoutChildren to tell them both lengths. The last value is checked, as more than one may
    // be sent.
    list.LayoutChildren();
    ASSERT_FALSE(heights.empty());
    EXPECT_EQ(heights.back(), 28);
    ASSERT_FALSE(widths.empty());
    EXPECT_EQ(widths.back(), 100);
}

TEST_F(DynaListFixture, TheFlexBehaviourCarriesOverToTheList)
{
    DynaList& list = Build(R"(template-comp="Row" padding="4" initial-nb-elem="2" hide="1")",
                           RowTemplate(30, 20));
    // The list starts hidden, so this is where the second element stands before the layout that
    // showing brings.
    const int waiting = Get("1Row").getY();
    int layouts = 0;
    // The width stays at 100, so this signal serves as a sign that a layout ran, not that the
    // width changed.
    RecordInt(list, "WidthChanged", [&](int) { ++layouts; });
    list.setVisible(true);
    EXPECT_NE(Get("1Row").getY(), waiting) << "showing lays the list out";
    EXPECT_EQ(Get("1Row").getWidth(), 100);
    EXPECT_GE(layouts, 1);

    const int second = Get("1Row").getY();
    Get("0Row").setVisible(false);
    EXPECT_LT(Get("1Row").getY(), second) << "a watched child's showing change lays out";

    // With this attribute a hidden element keeps its room, so neither the position of the next one
    // nor the height of the list may move, in contrast to the list above.
    DynaList& ignoring =
        Build(R"(template-comp="Row" padding="4" initial-nb-elem="2" ignore-visible-state="1")",
              RowTemplate(30, 20));
    const int kept = Get("1Row").getY();
    const int height = ignoring.getHeight();
    Get("0Row").setVisible(false);
    EXPECT_EQ(Get("1Row").getY(), kept);
    EXPECT_EQ(ignoring.getHeight(), height);
}

TEST_F(DynaListFixture, ElementsDeletedFromOutsideLeaveTheListAndStopTheAnimation)
{
    DynaList& list = Build(R"(template-comp="Row" padding="4" initial-nb-elem="3")"
                           R"( adapt-to-children-length="1" animate-resize="1")"
                           R"( animation-duration="100000")",
                           RowTemplate(30, 20));
    // A height of 10 is far from what three rows need, so the layout has a distance to animate.
    // The long duration keeps the animation running while the test looks at it.
    list.setSize(100, 10);
    list.PerformLayout();
    ASSERT_TRUE(list.IsAnimating());
    const int target = list.GetAnimationTarget();
    // Detaching hands the component over and reset destroys it, so the element goes without the
    // list's own delete slots. The list must drop it from its elements, or the next layout would
    // reach a deleted component.
    list.DetachChildByName("1Row", false).reset();
    // The running animation stops and the layout that follows starts one towards the new length.
    EXPECT_LT(list.GetAnimationTarget(), target);
    EXPECT_THAT(ElementNames(), ::testing::ElementsAre("0Row", "2Row"));
    CallSlot<void()>(list, "EmplaceBack");
    // The index is the present count, 2, so the new element gets a name that is already in use.
    // Names are unique only while elements are removed from the back.
    EXPECT_THAT(ElementNames(), ::testing::ElementsAre("0Row", "2Row", "2Row"));

    // This takes the template along with the elements, so the list has to clear that pointer too.
    // A layout must then cope with neither being there, and adding an element looks for the
    // template again and throws.
    list.DeleteAllSmartChildren();
    EXPECT_TRUE(list.GetElements().empty());
    EXPECT_EQ(list.GetTemplate(), nullptr);
    list.LayoutFrom(0);
    EXPECT_THAT(
        [&] { CallSlot<void()>(list, "EmplaceBack"); },
        ::testing::ThrowsMessage<std::exception>(HasSubstr("L: can't find template_comp 'Row'")));
}

TEST_F(DynaListFixture, CopiesKeepTheTemplatesKindAndSettings)
{
    // The template gathers many kinds of widget, nested ones included, since a copy has to be made
    // by the class of the original to keep its type and settings.
    BuildDocument(
        R"(<dynalist title="L" x="0" y="0" w="200" h="50" template-comp="Row")"
        R"( initial-nb-elem="1"><label title="Row" x="0" y="0" w="200" h="100")"
        R"( bg-color="#FF112233" text="row"><graphics><drawable title="d" x="0" y="0" w="10")"
        R"( h="10"/><line title="l" x1="0" y1="0" x2="1" y2="1"/></graphics>)"
        R"(<button title="Btn" x="0" y="0" w="10" h="10" monostable="1" text="Key")"
        R"( text-color="#FFFFFFFF"/>)"
        R"(<shadower title="Sh" x="20" y="0" w="50" h="50" radius="10" off-x="5")"
        R"( off-y="-5" alpha="0.6" clip-shadow="1" toggle-mode="0">)"
        R"(<label title="In" x="5" y="5" w="10" h="10"/></shadower>)"
        R"(<progressbar title="Bar" x="0" y="60" w="50" h="10"/>)"
        R"(<spinner title="Spin" x="0" y="80" w="10" h="10" period="0.5"/>)"
        R"(<smartcomponentmousegroup title="Group" x="80" y="0" w="10" h="10"/>)"
        R"(<flex-horizontal title="Box" x="100" y="0" w="60" h="20">)"
        R"(<label title="A" x="0" y="0" w="20" h="20"/>)"
        R"(<label title="B" x="0" y="0" w="20" h="20"/></flex-horizontal>)"
        R"(</label></dynalist>)");
    SmartComponent& row = Get("0Row");
    EXPECT_EQ(row.GetText(), "row");
    // The template is as wide as the list and sits at the top left corner, so stretching a single
    // element without padding changes nothing and the bounds can be compared directly.
    EXPECT_EQ(row.getBounds(), Get("Row").getBounds());
    ASSERT_EQ(row.GetFrontDrawables().size(), 2u);
    EXPECT_EQ(row.GetFrontDrawables()[0]->GetName(), "d");
    EXPECT_EQ(row.GetFrontDrawables()[1]->GetName(), "l");
    EXPECT_NE(row.GetFrontDrawables()[0].get(), Get("Row").GetFrontDrawables()[0].get())
        << "a copy of its own";
    EXPECT_FALSE(As<Button>("0Btn").IsToggle());
    EXPECT_EQ(Get("0Btn").GetText(), "Key");
    EXPECT_EQ(Get("0Btn").GetTextPart().GetColour(), Get("Btn").GetTextPart().GetColour());
    // Checked against the colour itself as well: comparing copy and template alone would also pass
    // if both had missed the attribute.
    EXPECT_EQ(Get("0Btn").GetTextPart().GetColour(), juce::Colour(0xFFFFFFFFu));
    auto& shadower = As<JuceKestavoLib::Shadower>("0Sh");
    const auto& model = As<JuceKestavoLib::Shadower>("Sh");
    EXPECT_FLOAT_EQ(shadower.GetRadius(), model.GetRadius());
    EXPECT_FLOAT_EQ(shadower.GetOffsetX(), model.GetOffsetX());
    EXPECT_FLOAT_EQ(shadower.GetOffsetY(), model.GetOffsetY());
    EXPECT_FLOAT_EQ(shadower.GetAlpha(), 0.6f);
    EXPECT_TRUE(shadower.GetClipShadow());
    EXPECT_EQ(shadower.GetToggleMode(), 0);
    EXPECT_NE(shadower.FindChildByName("0In", false), nullptr);
    EXPECT_NE(dynamic_cast<JuceKestavoLib::ProgressBar*>(&Get("0Bar")), nullptr);
    EXPECT_FLOAT_EQ(As<JuceKestavoLib::Spinner>("0Spin").GetStep(),
                    As<JuceKestavoLib::Spinner>("Spin").GetStep());
    EXPECT_NE(
        dynamic_cast<JuceKestavoLib::DeclarativeUI::SmartComponentMouseGroup*>(&Get("0Group")),
        nullptr);
    auto& box = As<Flex>("0Box");
    EXPECT_TRUE(box.IsInitialised());
    // Both labels are declared at x = 0, so B can start at A's right edge only if the copied box
    // has laid out its own children.
    EXPECT_EQ(Get("0B").getX(), Get("0A").getRight()) << "the copied Flex lays out";
}
} // namespace
} // namespace Kestavo::DynaListTest
