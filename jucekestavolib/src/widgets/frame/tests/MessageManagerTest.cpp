/*
 * Tests the message bar that shows descriptions in a scrolling label and parameter values in a
 * popup. The fixture writes a GUI XML file, builds it under a fresh root and offers shortcuts to
 * the bar, the knob and the label. In the bound form, watching a widget makes a refresh timer
 * write its id into a request parameter; the answer comes back through a response parameter and
 * ends up in popup or label. The tests play the engine and call the timer callbacks by hand, so
 * nothing depends on real time. The signal values 1 (shown) and 0 (hidden) are gathered in mShown.
 */
#include "widgets/frame/MessageManager.h"

#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "FrameTestSupport.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "widgets/frame/AutoScrollLabel.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/MessageManagerControlled.h"
#include "widgets/frame/StatusBarControlled.h"

#include <boost/any.hpp>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Kestavo;
using JuceKestavoLib::AutoScrollLabel;
using JuceKestavoLib::MessageManager;
using JuceKestavoLib::MessageManagerControlled;
using JuceKestavoLib::TooltipComponent;
using JuceKestavoLib::DeclarativeUI::ControlledParamInfo;
using JuceKestavoLib::DeclarativeUI::IViewControlled;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

namespace
{
// The parameters: the bar's request (a float) and response (a data text of 64 bytes), and the
// parameter of the hovered knob.
constexpr int kRequestId = 1;
constexpr int kResponseId = 2;
constexpr int kCutoffId = 5;

// SETTINGS is a mark that gets replaced by extra attributes, or by nothing. The order of the two
// entries sets their index in the bar: 0 is the request, 1 the response.
constexpr const char* kBoundBar = R"(
    <messagemanager x="0" y="380" w="200" h="20" text-color="#FF00FF00" SETTINGS>
      <multiple_params title="Request" param="1"/>
      <multiple_params title="Response" param="2"/>
    </messagemanager>)";

// The knob's tooltip name "Filter" differs on purpose from its parameter's name "Cutoff", so the
// expected texts show which of the two was used. The label is the one the bar writes its
// descriptions to, and "Layer" serves as another place for the popup.
constexpr const char* kComponents = R"(
    <autoscroll-label title="Toolbar_bottom_Description" x="0" y="370" w="300" h="20"/>
    <progressbar title="Knob" x="100" y="100" w="40" h="20" param="5"
                 param-tooltip-name="Filter"/>
    <smartcomponent title="Layer" x="0" y="0" w="600" h="360"/>)";

std::string Replace(std::string text, const std::string& what, const std::string& with)
{
    // Replaces the first occurrence only. The text must contain it: if find returns npos, replace
    // throws std::out_of_range.
    text.replace(text.find(what), what.size(), with);
    return text;
}

/** The text of a slot's signature registered under that name, called with the argument. */
template <class Signature, class Argument>
void CallSlot(SmartComponent& component, const std::string& name, const Argument& argument)
{
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes on
    // after a missing slot with the failure recorded.
    ASSERT_TRUE(component.GetSlot(name, entry)) << name;
    // Signature has to match the registered function type exactly, including const and reference,
    // because any_cast does no conversion and throws on a mismatch.
    boost::any_cast<std::function<Signature>>(entry.value)(argument);
}

// Message bars built by the UI builder from a GUI XML file with a "messagemanager" shared
// component, the scrolling description label of the bottom toolbar and a knob bound to the test
// parameter model. The tooltip managers come later: the tests call what they would call.
class MessageManagerTest : public ::testing::Test
{
protected:
    // The environment variable belongs to the whole process, so it is set before any bar is built
    // and taken back in the destructor. The response parameter gets a data length and so carries
    // text, while the cutoff starts at 0.5, which the tests later expect as "0.500000".
    MessageManagerTest()
    {
        ::setenv("VELTRANE_DATA_ROOT", mData.Path().c_str(), 1);
        mParameters.AddParameter(kRequestId, "Request");
        mParameters.AddParameter(kResponseId, "Response").mDataLength = 64;
        mParameters.AddParameter(kCutoffId, "Cutoff").mValue = 0.5f;
    }

    ~MessageManagerTest() override
    {
        // The builder works on the root by reference, so it goes first. Both are dropped here and
        // not left to the member destructors, so that they are gone before the variable is unset.
        mBuilder.reset();
        mRoot.reset();
        ::unsetenv("VELTRANE_DATA_ROOT");
    }

    /** Builds a GUI file of these shared components and components under a new 600 × 400 root
        by a new builder; false with the error. */
    bool Build(const std::string& shared, const std::string& components = kComponents,
               const std::string& constants = {})
    {
        // The old builder must not outlive the root it was made for, which the next line replaces.
        // Everything found in an earlier build, including references to bars, labels and knobs, is
        // invalid from here on.
        mBuilder.reset();
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setBounds(0, 0, 600, 400);
        mRoot->setVisible(true);
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(*mRoot);
        // The widget creators and the parameter source have to be in place before BuildUI reads
        // the file. The builder for shared components has its own setting, and the message bar is
        // a shared component.
        JuceKestavoLib::RegisterFrameWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->SetParameterControllerGenerator(&mParameters);
        mBuilder->GetShared().SetParameterControllerGenerator(&mParameters);
        const std::string path = mFiles.Write(
            "Main_gui.xml", R"(<root syntax_version="2"><constants>)" + constants +
                                "</constants><sharedcomponents>" + shared +
                                R"(</sharedcomponents><components x="0" y="0" w="600" h="400">)" +
                                components + "</components></root>");
        return mBuilder->BuildUI(path, {}, {}, false, nullptr);
    }

    /** The bound bar with these settings, watching nothing yet. */
    MessageManagerControlled& BoundBar(const std::string& settings = {})
    {
        // Throws where a test would use ASSERT, because those macros need a function returning
        // void and this one returns a reference. GoogleTest reports the exception as a failure of
        // the test.
        if (!Build(Replace(kBoundBar, "SETTINGS", settings)))
        {
            throw std::runtime_error(mBuilder->GetErrorText());
        }
        auto* bar = dynamic_cast<MessageManagerControlled*>(mBuilder->Find("Message Manager"));
        if (bar == nullptr)
        {
            throw std::runtime_error("no bound message bar");
        }
        // mShown is not cleared by a new build, so a test that calls this several times collects
        // the signals of all its bars in one list.
        bar->GetShowingTooltipSignal().connect([this](int shown) { mShown.push_back(shown); });
        return *bar;
    }

    // Needs a finished build with the default components. The reference cast throws std::bad_cast
    // if the widget is not bound to a parameter.
    IViewControlled& Knob() { return dynamic_cast<IViewControlled&>(*mBuilder->Find("Knob")); }

    AutoScrollLabel& Label()
    {
        return dynamic_cast<AutoScrollLabel&>(*mBuilder->Find("Toolbar_bottom_Description"));
    }

    /** The engine answers through the response parameter, as the model notifies the bar. */
    static void Respond(MessageManagerControlled& bar, const std::string& text)
    {
        bar.SetValueFromString(kResponseId, text, true);
    }

    /** The popup's record of a parameter, as a parameter-bound widget fills it. */
    static ControlledParamInfo Record(const std::string& value)
    {
        // The title, the value text and the raw name and value all differ, so a test can tell
        // which field reached the screen. Plain popup text comes from the value text; a container
        // also shows the title.
        ControlledParamInfo record;
        record.mParamId = kCutoffId;
        record.mTitle = "Filter";
        record.mValueText = value;
        record.mValueString = "0.500000";
        record.mName = "Cutoff";
        return record;
    }

    /** The error text of a failed build without its throw site. */
    std::string Error() const
    {
        std::string text = mBuilder->GetErrorText();
        // Cuts from the last opening bracket, and only if the text ends with a closing one. An
        // empty text is safe to pass, since rfind then finds nothing and back() is not reached.
        const size_t open = text.rfind('(');
        if (open != std::string::npos && text.back() == ')')
        {
            text.erase(open);
        }
        return text;
    }

    // Declaration order is part of the design: JUCE starts first and stops last, and the root is
    // declared before the builder that refers to it.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mData;
    TestSupport::TempFolder mFiles;
    TestSupport::TestParameterControllerGenerator mParameters;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
    std::vector<int> mShown;
};

TEST_F(MessageManagerTest, TheSharedComponentMakesAPlainOrABoundBarWithItsDefaults)
{
    ASSERT_TRUE(Build(R"(<messagemanager x="0" y="380" w="200" h="20" text-color="#FF00FF00"/>)"))
        << mBuilder->GetErrorText();
    auto* plain = dynamic_cast<MessageManager*>(mBuilder->Find("Message Manager"));
    ASSERT_NE(plain, nullptr);
    // The cast above would also accept a derived class. Comparing the type ids makes sure that a
    // bar without parameters is exactly the plain class.
    EXPECT_TRUE(typeid(*plain) == typeid(MessageManager));
    EXPECT_EQ(plain->GetShowDescription(), 0);
    EXPECT_TRUE(plain->IsPopupActive());
    EXPECT_FALSE(plain->IsTextPopupActive());
    EXPECT_EQ(plain->GetPopupBackgroundColour().getARGB(), 0xFF000000u);
    EXPECT_EQ(plain->GetPopupTextColour().getARGB(), 0xFF00FF00u) << "the bar's text colour";
    EXPECT_EQ(plain->GetPopup().getName(), "Message Manager_Popup");
    EXPECT_EQ(plain->getParentComponent(), mRoot.get());
    EXPECT_EQ(plain->GetPopupRoot(), mRoot.get());
    EXPECT_EQ(plain->GetDescriptionLabel(), &Label());
    EXPECT_EQ(plain->GetPopup().GetDefaultTextColour().getARGB(), 0xFF00FF00u);
    // Both flags start with the opposite of the expected result, so the checks fail if the call
    // leaves them untouched. The bar lets clicks pass through itself but not through its children.
    bool children = false;
    bool self = true;
    plain->getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_TRUE(children);

    MessageManagerControlled& bound =
        BoundBar(R"(show-description="2" popup-active="0" text-popup-active="1"
                    popup-bg-color="#FF102030" popup-text-color="#FFA0B0C0")");
    EXPECT_EQ(bound.GetEntryCount(), 2u);
    EXPECT_EQ(bound.GetParamIdFromIdx(0), kRequestId);
    EXPECT_EQ(bound.GetParamIdFromIdx(1), kResponseId);
    EXPECT_EQ(bound.GetShowDescription(), 2);
    EXPECT_FALSE(bound.IsPopupActive());
    EXPECT_TRUE(bound.IsTextPopupActive());
    EXPECT_EQ(bound.GetPopupBackgroundColour().getARGB(), 0xFF102030u);
    EXPECT_EQ(bound.GetPopup().GetPopupBackgroundColour().getARGB(), 0xFF102030u);
    EXPECT_EQ(bound.GetPopup().GetDefaultTextColour().getARGB(), 0xFFA0B0C0u);

    // Its slots: "ShowDescription" sets the mode, "show-msg-notif" shows a message,
    // "show-msg-window" does nothing.
    CallSlot<void(int)>(bound, "ShowDescription", 1);
    EXPECT_EQ(bound.GetShowDescription(), 1);
    CallSlot<void(const std::string&)>(bound, "show-msg-notif", std::string("Saved"));
    EXPECT_EQ(Label().GetText(), "Saved");
    // The single entry comes from the bound bar's message; the plain bar built earlier was never
    // connected to the recorder.
    EXPECT_EQ(mShown, std::vector<int>{1});
    CallSlot<void(const std::string&)>(bound, "show-msg-window", std::string("Other"));
    EXPECT_EQ(Label().GetText(), "Saved");
}

TEST_F(MessageManagerTest, ABarOutsideASmartComponentOrAMissingTooltipRootFails)
{
    MessageManager bar("Message Manager");
    juce::Component plain;
    // JUCE parents do not own their children, so the bar stays an ordinary local object and is
    // taken off again by hand further down.
    plain.addChildComponent(bar);
    try
    {
        bar.UpdateAfterChildrenLoading();
        ADD_FAILURE() << "nothing thrown";
    }
    catch (const std::exception& error)
    {
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // error begins with the text, whatever follows it.
        EXPECT_EQ(std::string(error.what())
                      .rfind("The parent component of toplevel Message "
                             "Manager should be a smartcomponent",
                             0),
                  0u)
            << error.what();
    }
    plain.removeChildComponent(&bar);

    // An unknown tooltip root is an error of the whole build, not a silent fall back to the normal
    // root.
    EXPECT_FALSE(Build(R"(<messagemanager x="0" y="0" w="10" h="10" tooltip-root="Nowhere"/>)"));
    EXPECT_NE(Error().find("Mandatory component Nowhere not found."), std::string::npos) << Error();

    // A root that exists takes the popup when it shows.
    ASSERT_TRUE(Build(R"(<messagemanager x="0" y="0" w="10" h="10" tooltip-root="${POPUPS}"/>)",
                      kComponents, R"(<string name="POPUPS" value="Layer"/>)"))
        << mBuilder->GetErrorText();
    auto* bar2 = dynamic_cast<MessageManager*>(mBuilder->Find("Message Manager"));
    ASSERT_NE(bar2, nullptr);
    EXPECT_EQ(bar2->GetTooltipRootName(), "Layer");
    bar2->SetPopupArmed(true);
    bar2->ShowPopup({Record("1.2 kHz")}, nullptr);
    // The attribute named a constant, so this proves that "${POPUPS}" was resolved to "Layer"
    // before the lookup. The popup is given its parent when it is shown.
    EXPECT_EQ(bar2->GetPopup().getParentComponent(), mBuilder->Find("Layer"));
    EXPECT_TRUE(bar2->GetPopup().isVisible());
}

// One description case: the mode, the engine's answer, the message, and what shows.
struct DescriptionCase
{
    // The value of show-description, which decides how title, engine text and message are
    // combined.
    int mMode;
    // An empty response means that the engine has not answered at all, not that it sent an empty
    // text.
    const char* mResponse;
    const char* mMessage;
    const char* mLabel;
    const char* mEngineText;
};

// In mode 2 the title, the answer and the message in brackets are joined, and an empty message
// drops the brackets. In mode 0 the closing "@" is a place for the message: "Low@" with "x"
// becomes "Low, x", and with no message two spaces take its place. The stored engine text changes
// in the same way.
const DescriptionCase kDescriptionCases[] = {
    {2, "Cutoff", "drag", "Filter: Cutoff [drag]", "Cutoff"},
    {2, "Cutoff", "", "Filter: Cutoff", "Cutoff"},
    {0, "Low@", "x", "Low, x", "Low, x"},
    {0, "Low@", "", "Low  ", "Low  "},
    // Mode 1 shows the message itself; mode 2 shows nothing before the engine answered.
    {1, "Cutoff", "drag", "drag", "Cutoff"},
    {2, "", "drag", "before", "waitingforengine"},
};

TEST_F(MessageManagerTest, DescriptionsAreComposedFromTitleEngineTextAndMessage)
{
    for (const DescriptionCase& row : kDescriptionCases)
    {
        SCOPED_TRACE(std::to_string(row.mMode) + " " + row.mResponse + " " + row.mMessage);
        MessageManagerControlled& bar =
            BoundBar("show-description=\"" + std::to_string(row.mMode) + "\"");
        bar.WatchParameter(&Knob());
        EXPECT_EQ(bar.GetTitle(), "Filter");
        if (*row.mResponse != '\0')
        {
            Respond(bar, row.mResponse);
        }
        // Set after the response, because an answer may write to the label itself. What is read
        // below is then due to ShowMessage alone, and a remaining "before" proves that it wrote
        // nothing.
        Label().SetText("before");
        bar.ShowMessage(row.mMessage);
        EXPECT_EQ(Label().GetText(), row.mLabel);
        EXPECT_EQ(bar.GetEngineText(), row.mEngineText);
    }
}

TEST_F(MessageManagerTest, TheHoldKeepsTheDescriptionUntilItEnds)
{
    MessageManagerControlled& bar = BoundBar();
    bar.ShowMessage("Preset saved");
    ASSERT_EQ(Label().GetText(), "Preset saved");
    bar.HoldMessage();
    EXPECT_TRUE(bar.IsHoldRunning());
    // During the hold neither a new message nor a hide gets through, and neither raises the
    // signal, so the recorder still has its single 1.
    bar.ShowMessage("Other");
    bar.HideMessage();
    EXPECT_EQ(Label().GetText(), "Preset saved");
    EXPECT_EQ(mShown, std::vector<int>{1});

    // A long text scrolls; the hold's end clears it, stops its scrolling and tells the others.
    Label().SetText(std::string(200, 'W'));
    Label().StartScroll();
    Label().SetScrollOffset(-30.0f);
    // Stands in for the timer running out. The hold must end here with the text cleared and a 0
    // signalled, since the hide asked for earlier was ignored.
    bar.timerCallback(MessageManager::kHoldTimer);
    EXPECT_FALSE(bar.IsHoldRunning());
    EXPECT_EQ(Label().GetText(), "");
    EXPECT_FALSE(Label().isTimerRunning());
    EXPECT_EQ(Label().GetScrollOffset(), 0.0f);
    EXPECT_EQ(mShown, (std::vector<int>{1, 0}));
}

TEST_F(MessageManagerTest, WatchingAWidgetAsksTheEngineAndShowsItsAnswer)
{
    // With this file in the data folder, the popup text expected below carries the parameter's
    // name and raw value in brackets. Tests that do not write it expect the value text alone.
    mData.Write("Kestavo/tooltipmode.txt", "");
    MessageManagerControlled& bar = BoundBar();
    bar.WatchParameter(&Knob());
    EXPECT_EQ(bar.GetWatchedParamId(), kCutoffId);
    // This placeholder stands until the first answer arrives and marks the text as not yet usable
    // for a description.
    EXPECT_EQ(bar.GetEngineText(), "waitingforengine");
    EXPECT_EQ(bar.GetDisplayText(), "Cutoff");
    EXPECT_EQ(bar.GetValueText(), "0.500000");
    EXPECT_TRUE(bar.isTimerRunning(MessageManager::kRefreshTimer));
    EXPECT_EQ(bar.getTimerInterval(MessageManager::kRefreshTimer), 20);

    // Each tick writes the watched id into the request, without notification.
    mParameters.mCalls.clear();
    // The model changes behind the bar's back, from 0.5 to 0.25. The tick has to read the value
    // again, as the bar would otherwise go on showing "0.500000".
    mParameters.Parameter(kCutoffId).mValue = 0.25f;
    bar.timerCallback(MessageManager::kRefreshTimer);
    EXPECT_EQ(mParameters.Parameter(kRequestId).mValue, static_cast<float>(kCutoffId));
    // The one recorded call reads as parameter 1, the request, set to 5, the id of the cutoff. The
    // list was cleared just before, so calls from the build cannot hide in it.
    EXPECT_EQ(mParameters.mCalls, std::vector<std::string>{"SetValue 1 5.000000"});
    EXPECT_EQ(bar.GetValueText(), "0.250000");

    // An answer ending in "@" waits for more.
    bar.SetPopupArmed(true);
    Respond(bar, "1.2@");
    EXPECT_FALSE(bar.GetPopup().isVisible());
    EXPECT_EQ(Label().GetText(), "");
    // A complete one shows one record in the popup and the title in the description.
    Respond(bar, "1.2 kHz");
    TooltipComponent& popup = bar.GetPopup();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.getParentComponent(), mRoot.get());
    // The answer comes first, then the name and the value read at the last tick.
    EXPECT_EQ(popup.GetShownText(), "1.2 kHz [Cutoff:0.250000]");
    EXPECT_EQ(Label().GetText(), "Filter");
    EXPECT_EQ(mShown, std::vector<int>{1});

    // Watching the same widget again restarts nothing.
    bar.WatchParameter(&Knob());
    // A restarted watch would have put the text back to "waitingforengine", and the popup would
    // have had to wait for another answer.
    EXPECT_EQ(bar.GetEngineText(), "1.2 kHz");

    // Leaving it hides once; leaving again hides nothing more.
    bar.WatchParameter(nullptr);
    // The second call has nothing left to end. The list at the bottom shows that only one 0 was
    // signalled.
    bar.WatchParameter(nullptr);
    EXPECT_EQ(bar.GetWatchedParamId(), -1);
    EXPECT_EQ(bar.GetEngineText(), "");
    EXPECT_FALSE(bar.isTimerRunning(MessageManager::kRefreshTimer));
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(mShown, (std::vector<int>{1, 0}));
}

TEST_F(MessageManagerTest, WithoutPopupsTheAnswerShowsInTheDescription)
{
    MessageManagerControlled& bar = BoundBar(R"(popup-active="0")");
    bar.SetPopupArmed(true);
    bar.WatchParameter(&Knob());
    Respond(bar, "1.2 kHz");
    EXPECT_FALSE(bar.GetPopup().isVisible());
    // With the popup off, the label has to carry the answer too. With the popup on, the same
    // answer leaves just the title "Filter" there.
    EXPECT_EQ(Label().GetText(), "Filter: 1.2 kHz");
    // Leaving the widget clears the description.
    bar.WatchParameter(nullptr);
    EXPECT_EQ(Label().GetText(), "");
}

// One case where ShowPopup shows nothing.
struct SilentPopupCase
{
    const char* mName;
    const char* mSettings;
    bool mArmed;
    bool mEmpty;
};

// Each row breaks one condition and keeps the others met, so a popup that shows up points straight
// to the check that failed.
const SilentPopupCase kSilentPopupCases[] = {
    {"empty list", "", true, true},
    {"not armed", "", false, false},
    {"both switches off", R"(popup-active="0" text-popup-active="0")", true, false},
};

TEST_F(MessageManagerTest, ThePopupShowsOnlyWhenArmedAndActiveWithRecords)
{
    for (const SilentPopupCase& row : kSilentPopupCases)
    {
        SCOPED_TRACE(row.mName);
        MessageManagerControlled& bar = BoundBar(row.mSettings);
        bar.SetPopupArmed(row.mArmed);
        bar.ShowPopup(row.mEmpty ? MessageManager::Records{} : MessageManager::Records{Record("x")},
                      nullptr);
        EXPECT_FALSE(bar.GetPopup().isVisible());
        // A refused popup is not even added to the tree, so it can neither cover nor catch
        // anything there.
        EXPECT_EQ(bar.GetPopup().getParentComponent(), nullptr);
    }

    // Without an anchor the popup keeps its place and is 1.5 × its font size high.
    MessageManagerControlled& bar = BoundBar(R"(text-fontsize="16")");
    TooltipComponent& popup = bar.GetPopup();
    // The height of 10 is a deliberately wrong start: a font size of 16 gives 1.5 × 16 = 24, which
    // shows that the popup sets its own height even without an anchor.
    popup.setBounds(40, 50, 90, 10);
    bar.SetPopupArmed(true);
    bar.ShowPopup({Record("Cutoff 1.2 kHz")}, nullptr);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.getHeight(), 24);
    EXPECT_EQ(popup.GetShownText(), "Cutoff 1.2 kHz");
    EXPECT_FALSE(popup.IsContentMode());
    // The popup is painted: its bubble in the bar's colours.
    const juce::Image image = FrameTest::Snapshot(popup);
    EXPECT_EQ(image.getPixelAt(image.getWidth() / 2, 2).getARGB(), 0xFF000000u);
}

TEST_F(MessageManagerTest, PreparedPopupsStandBesideTheHoveredWidgetAndShowItsContainer)
{
    // The container's two children are named after it with the endings "_param_name" and
    // "_param_value". The popup fills them with the record's title and value text.
    ASSERT_TRUE(
        Build(R"(<messagemanager x="0" y="380" w="200" h="20"/>)", std::string(kComponents) + R"(
        <smartcomponent title="Box" x="400" y="300" w="120" h="40">
          <smartcomponent title="Box_param_name" x="0" y="0" w="120" h="20"/>
          <smartcomponent title="Box_param_value" x="0" y="20" w="120" h="20"/>
        </smartcomponent>
        <smartcomponent title="Dial" x="200" y="100" w="20" h="20" tooltip-container="Box"
                        popup-position="30,10"/>)"))
        << mBuilder->GetErrorText();
    auto& bar = dynamic_cast<MessageManager&>(*mBuilder->Find("Message Manager"));
    SmartComponent& dial = *mBuilder->Find("Dial");
    // Preparing ties the popup to the hovered widget but does not show it. That takes arming and a
    // ShowPopup with records, in the lines below.
    bar.PreparePopup(&dial);
    EXPECT_EQ(bar.GetPopup().GetAttachedComponent(), &dial);
    bar.SetPopupArmed(true);
    bar.ShowPopup({Record("1.2 kHz")}, dynamic_cast<SmartComponent*>(dial.GetTooltip().mContainer));
    TooltipComponent& popup = bar.GetPopup();
    ASSERT_TRUE(popup.IsContentMode());
    EXPECT_EQ(mBuilder->Find("Box_param_name")->GetText(), "Filter");
    EXPECT_EQ(mBuilder->Find("Box_param_value")->GetText(), "1.2 kHz");
    // The size of 120 by 40 is that of the container. The position follows the dial and its
    // popup-position, not the container's own place at 400, 300.
    EXPECT_EQ(popup.getBounds(), juce::Rectangle<int>(231, 90, 120, 40));

    // Hidden, then shown again as text: the container goes back to the tree's keeping.
    bar.HideMessage();
    EXPECT_FALSE(popup.isVisible());
    // Passing no container brings the popup back to text mode. The container must then be hidden,
    // or it would stay on screen with the old value.
    bar.ShowPopup({Record("0.7 kHz")}, nullptr);
    EXPECT_FALSE(popup.IsContentMode());
    EXPECT_FALSE(mBuilder->Find("Box")->isVisible());
    EXPECT_EQ(popup.GetShownText(), "0.7 kHz");
}

TEST_F(MessageManagerTest, AWatchedWidgetDeletedWithTheEditorEndsTheWatch)
{
    MessageManagerControlled& bar = BoundBar();
    bar.WatchParameter(&Knob());
    // Deletes the knob while it is being watched. The bar must notice this by itself, because
    // nobody calls WatchParameter(nullptr) for it.
    mRoot->DeleteSmartChild(mBuilder->Find("Knob"));
    EXPECT_EQ(bar.GetWatchedWidget(), nullptr);
    // The next tick finds it gone: no request, no read of the widget.
    mParameters.mCalls.clear();
    bar.timerCallback(MessageManager::kRefreshTimer);
    EXPECT_EQ(bar.GetWatchedParamId(), -1);
    EXPECT_FALSE(bar.isTimerRunning(MessageManager::kRefreshTimer));
    // An empty list proves that the tick found the widget gone before it wrote a request, so the
    // engine is not asked about a knob that no longer exists.
    EXPECT_TRUE(mParameters.mCalls.empty());
    // An answer after that shows nothing.
    bar.SetPopupArmed(true);
    // A late answer can still arrive after the watch has ended. Even an armed popup must then stay
    // hidden, as there is no widget left for it to describe.
    Respond(bar, "1.2 kHz");
    EXPECT_FALSE(bar.GetPopup().isVisible());
}

TEST_F(MessageManagerTest, ExceptionsOfSlotsStayInsideTheCallbacks)
{
    MessageManagerControlled& bar = BoundBar();
    // This slot joins the recorder that BoundBar connected and throws on both values, so showing
    // and hiding are each put to the test.
    bar.GetShowingTooltipSignal().connect([](int) { throw std::runtime_error("slot broke"); });
    TestSupport::LogCapture capture;
    bar.ShowMessage("x");
    // A timer callback is called from the message loop, where no caller of the bar could catch the
    // exception. It has to end up in the log as an error, and the hold must be over all the same.
    EXPECT_NO_THROW(bar.timerCallback(MessageManager::kHoldTimer));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "slot broke"));
    EXPECT_FALSE(bar.IsHoldRunning());
}
} // namespace
