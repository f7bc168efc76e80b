// The tutorials the bundle ships (gui_xml/tutorials), read by the tutorial reader against the
// shipped editor built by the controller: every file reads without a message, every zone lies
// inside the panel's design size, and every component a step names or signals is one the
// shipped GUI builds; on a fresh data root the "Welcome" offer, whose "Yes" reaches the list
// through the shipped preset toolbar, and a tutorial started, stepped and closed from it.

#include "ControllerFixture.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/components/SyntheticMouseEvent.h"
#include "GUI/JucedUIBuilder.h"
#include "PathTools.h"
#include "TempFolder.h"
#include "Tutorials/TutoListComponent.h"
#include "Tutorials/TutorialFiles.h"
#include "Tutorials/TutorialRecords.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/frame/buttons/IButton.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::TutoDescription;

/** The names of "components" (separated by ";"), without blanks around them. */
std::vector<std::string> SplitNames(const std::string& text)
{
    // Cuts the text at each ";" and keeps what is left of a piece once its outer blanks are gone.
    // An empty text gives an empty list, so a step that focuses nothing adds no fault.
    std::vector<std::string> names;
    std::stringstream stream(text);
    std::string name;
    while (std::getline(stream, name, ';'))
    {
        const auto first = name.find_first_not_of(' ');
        // A piece that is empty or holds nothing but blanks is dropped. "A;;B" or a closing ";"
        // therefore gives no empty name, which would otherwise be looked up and reported as a
        // missing component.
        if (first != std::string::npos)
        {
            // The length counts from the first to the last character that is not a blank. In
            // "ToolbarPreset; Removed_Strip" the second piece starts with a blank, so first is 1,
            // the last index is 13, and 13 - 1 + 1 = 13 characters remain.
            names.push_back(name.substr(first, name.find_last_not_of(' ') - first + 1));
        }
    }
    return names;
}

/** What is wrong with the tutorials against the built GUI, one line per fault, each naming the
    tutorial, its step and the zone or component. */
std::vector<std::string> Faults(const std::vector<TutoDescription>& tutorials,
                                const JucedUIBuilder& builder, int width, int height)
{
    std::vector<std::string> faults;
    // A name counts as built when the builder has registered it either as a component or as an
    // action, so a step may refer to both kinds.
    const auto known = [&builder](const std::string& name)
    {
        return builder.FindRegisteredComponent(name) != nullptr ||
               builder.FindRegisteredAction(name) != nullptr;
    };
    for (const TutoDescription& tutorial : tutorials)
    {
        for (const auto& step : tutorial.mSteps)
        {
            // Prefix shared by the faults of this step. The last test builds the same text by
            // hand, so a change of this format has to be made there too.
            const std::string where = tutorial.mName + " (" + step.mScreen.mTitle + ")";
            for (const auto& zone : step.mScreen.mZones)
            {
                const auto& r = zone.mRectangle;
                // The right and bottom edges are x + width and y + height, so a zone may touch the
                // panel's border. On a panel 2400 wide, x = 2390 with width 10 ends at 2400 and
                // passes, with width 20 it ends at 2410 and is a fault. A zone without area is a
                // fault as well.
                if (r.getX() < 0 || r.getY() < 0 || r.getWidth() <= 0 || r.getHeight() <= 0 ||
                    r.getRight() > width || r.getBottom() > height)
                {
                    faults.push_back(where + ": zone " + zone.mName + " lies outside the panel");
                }
                // An empty parent name means the zone has no parent to look up, so it is not a
                // fault.
                if (!zone.mParentName.empty() && !known(zone.mParentName))
                {
                    faults.push_back(where + ": no component " + zone.mParentName);
                }
            }
            for (const std::string& name : SplitNames(step.mScreen.mFocusedComponents))
            {
                if (!known(name))
                {
                    faults.push_back(where + ": no component " + name);
                }
            }
            for (const auto& signal : step.mAction.mPreSignals)
            {
                if (!known(signal.mDestination))
                {
                    faults.push_back(where + ": no component " + signal.mDestination);
                }
            }
        }
    }
    return faults;
}

// Builds the shipped editor on an empty data root for each test, so that the first-start offer
// appears whatever the machine's real data root holds. The environment variable is process-wide,
// which is why its former value is kept and put back.
class ShippedTutorialsTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        // A data root of the test's own, fresh: the editor's first opening there.
        if (const char* previous = std::getenv(kDataRootVariable))
        {
            // Copied into a string at once, because the pointer from getenv may no longer be valid
            // after the setenv below.
            mSavedDataRoot = previous;
        }
        ::setenv(kDataRootVariable, mData.Path().c_str(), 1);
        // Runs after the variable is set, so that whatever the base fixture sets up already sees
        // the test's own data root.
        ControllerFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the lines below would go on with a controller that may not be there.
        if (HasFatalFailure())
        {
            return;
        }
        ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
        ASSERT_EQ(mController->GetUIBuilder(0).GetErrorText(), "");
    }

    // Reads the tutorials as shipped and hands back the news through the parameter. The checks are
    // EXPECT and not ASSERT because gtest's ASSERT macros return without a value, which a function
    // with a result does not allow.
    std::vector<TutoDescription> ReadShipped(std::string& news)
    {
        std::vector<JuceKestavoLib::TutoFileEntry> entries;
        JuceKestavoLib::ListTutorialFiles(JuceKestavoLib::GetTutorialsFolder(), entries);
        EXPECT_FALSE(entries.empty()) << JuceKestavoLib::GetTutorialsFolder();
        std::vector<TutoDescription> tutorials;
        bool hasCategories = false;
        std::vector<uint32_t> ids;
        JuceKestavoLib::GetTutosAndParams(entries, tutorials, hasCategories, ids, news,
                                          mController->GetUIBuilder(0).GetShared());
        // One description per listed file: a file that the reader turned down would make the list
        // shorter, and the captured log then tells why.
        EXPECT_EQ(tutorials.size(), entries.size()) << mCapture.Dump();
        EXPECT_TRUE(hasCategories);
        return tutorials;
    }

    void TearDown() override
    {
        // The base fixture is taken down first, while the variable still names the test's folder.
        // The folder itself is a member, so it outlives this method.
        ControllerFixture::TearDown();
        if (mSavedDataRoot.empty())
        {
            ::unsetenv(kDataRootVariable);
        }
        else
        {
            ::setenv(kDataRootVariable, mSavedDataRoot.c_str(), 1);
        }
    }

    JuceKestavoLib::DeclarativeUI::SmartComponent& Find(const std::string& name)
    {
        auto* found = mController->GetUIBuilder(0).FindRegisteredComponent(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    /** Press and release in the middle of the button, as the user's click reaches it. */
    static void Click(JuceKestavoLib::DeclarativeUI::SmartComponent& button)
    {
        // The position is in the button's own coordinates. Press and release share the same event,
        // so the pointer does not move between them.
        const juce::MouseEvent event =
            JuceKestavoLib::DeclarativeUI::MakeSyntheticMouseEvent(button).withNewPosition(
                button.getLocalBounds().getCentre().toFloat());
        button.mouseDown(event);
        button.mouseUp(event);
    }

    int DesignWidth() { return Design("PANEL_W"); }

    int DesignHeight() { return Design("PANEL_H"); }

    // Evaluates a constant of the GUI description by its name, so the limits follow the shipped
    // file. The cast drops any fraction.
    int Design(const char* name)
    {
        return static_cast<int>(mController->GetUIBuilder(0).GetShared().EvaluateExpression(name));
    }

    Kestavo::TestSupport::TempFolder mData;
    std::string mSavedDataRoot;
};

TEST_F(ShippedTutorialsTest, WelcomesYesListsTheTutorialsThroughThePresetToolbarAndOneRuns)
{
    auto& offer = dynamic_cast<JuceKestavoLib::MessagePopup&>(Find("First Start MessagePopup"));
    ASSERT_TRUE(offer.isVisible());
    EXPECT_EQ(offer.GetTitle()->GetTextPart().GetText(), "Welcome");
    // Centred over the panel.
    EXPECT_EQ(offer.getBounds().getCentre(),
              offer.getParentComponent()->getLocalBounds().getCentre());
    auto& help = Find("TutoHelp");
    EXPECT_FALSE(help.isVisible());
    JuceKestavoLib::DeclarativeUI::SmartComponent* yes = nullptr;
    // Looks through all button slots, since the test does not fix which one carries "Yes". Empty
    // slots and hidden buttons are passed over.
    for (size_t i = 0; i < JuceKestavoLib::IMessagePopup::kButtonCount; ++i)
    {
        auto* button = offer.GetButtonSlot(i).mButton;
        if (button != nullptr && button->isVisible() && button->GetText() == "Yes")
        {
            // The slot holds the button through its interface, while Click needs the component,
            // hence the cast across. A failed cast gives null and stops the test at the ASSERT
            // below.
            yes = dynamic_cast<JuceKestavoLib::DeclarativeUI::SmartComponent*>(button);
        }
    }
    ASSERT_NE(yes, nullptr);
    Click(*yes);
    EXPECT_FALSE(offer.isVisible());
    ASSERT_TRUE(help.isVisible()) << mCapture.Dump();

    auto& list = dynamic_cast<JuceKestavoLib::TutoListComponent&>(Find("Tuto_List"));
    std::vector<std::string> categories;
    size_t tutorials = 0;
    JuceKestavoLib::Button* first = nullptr;
    for (const auto& category : list.GetCategories())
    {
        categories.push_back(category.mName);
        tutorials += category.mTutorials.size();
        for (size_t n = 0; n < category.mTutorials.size(); ++n)
        {
            // Matched by the name with its "01_" prefix; the button's own text, checked further
            // down, comes without it. Names and buttons of a category run in parallel, so index n
            // serves both lists.
            if (category.mTutorials[n] == "01_Bass and upper sections")
            {
                first = category.mButtons[n];
            }
        }
    }
    EXPECT_EQ(categories, (std::vector<std::string>{"Main Panel", "Presets"}));
    EXPECT_EQ(tutorials, 7u);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTextPart().GetText(), "Bass and upper sections");

    Click(*first);
    EXPECT_FALSE(help.isVisible()) << "starting a tutorial closes the list";
    EXPECT_TRUE(Find("Tutorial_Main").isVisible());
    EXPECT_TRUE(Find("Tutorial_Focus").isVisible());
    EXPECT_EQ(Find("tuto_TextBox_Steps").GetTextPart().GetText(), "1/3");
    // Two steps forward lead from "1/3" over "2/3" to "3/3", the last step, from which the
    // tutorial is then closed.
    Click(Find("tuto_TextBox_Next"));
    Click(Find("tuto_TextBox_Next"));
    EXPECT_EQ(Find("tuto_TextBox_Steps").GetTextPart().GetText(), "3/3");
    Click(Find("tuto_TextBox_Close"));
    EXPECT_FALSE(Find("Tutorial_Main").isVisible());
    EXPECT_FALSE(Find("Tutorial_Focus").isVisible());
    EXPECT_FALSE(mCapture.Contains("gui", LogLevel::Error, "")) << mCapture.Dump();
}

TEST_F(ShippedTutorialsTest, EveryTutorialReadsWithoutAMessageAndOneIsTheNews)
{
    std::string news;
    const std::vector<TutoDescription> tutorials = ReadShipped(news);
    EXPECT_FALSE(mCapture.Contains("gui", LogLevel::Error, "Tutorials - ")) << mCapture.Dump();
    std::set<std::string> categories;
    for (const TutoDescription& tutorial : tutorials)
    {
        categories.insert(tutorial.mCategory);
        EXPECT_GE(tutorial.mSteps.size(), 2u) << tutorial.mName;
        // No step loads a preset: the tour runs over whatever the user plays.
        for (const auto& step : tutorial.mSteps)
        {
            EXPECT_EQ(step.mAction.mPreset, "") << tutorial.mName;
        }
    }
    // A set ignores repeats and the order of the files. The order in which the list shows the
    // categories is checked by the test above.
    EXPECT_EQ(categories, (std::set<std::string>{"Main Panel", "Presets"}));
    EXPECT_FALSE(news.empty());
}

TEST_F(ShippedTutorialsTest, ZonesLieOnThePanelAndEveryNamedComponentIsBuilt)
{
    // Pins the size before it is used as a limit. A constant that came out as 0 would otherwise
    // show up as a long list of zones outside the panel.
    ASSERT_EQ(DesignWidth(), 2400);
    ASSERT_EQ(DesignHeight(), 1350);
    std::string news;
    const std::vector<TutoDescription> tutorials = ReadShipped(news);
    const std::vector<std::string> faults =
        Faults(tutorials, mController->GetUIBuilder(0), DesignWidth(), DesignHeight());
    // Joins all faults into one text, so a single failed run names everything to be mended.
    std::string text;
    for (const std::string& fault : faults)
    {
        text += fault + "\n";
    }
    EXPECT_TRUE(faults.empty()) << text;
}

// Proves that the check in the test above can fail: two faults are planted in a tutorial and both
// have to be reported, and nothing else.
TEST_F(ShippedTutorialsTest, AComponentAGuiChangeRemovedIsNamedWithItsTutorial)
{
    std::string news;
    std::vector<TutoDescription> tutorials = ReadShipped(news);
    ASSERT_FALSE(tutorials.empty());
    TutoDescription& first = tutorials.front();
    // Changes the copy in memory, not the shipped file. "ToolbarPreset" is built and must stay
    // silent, while "Removed_Strip" is not and must be named.
    first.mSteps.front().mScreen.mFocusedComponents = "ToolbarPreset; Removed_Strip";
    // With a design width of 2400 the zone starts at 2390 and ends at 2410, 10 pixels past the
    // right edge.
    first.mSteps.front().mScreen.mZones.push_back(
        JuceKestavoLib::TutorialFocusArea("Off", {DesignWidth() - 10, 0, 20, 20}));
    // Passes the changed tutorial alone. The expected order is that of Faults: within a step,
    // zones come before focused components.
    const std::vector<std::string> faults =
        Faults({first}, mController->GetUIBuilder(0), DesignWidth(), DesignHeight());
    const std::string where = first.mName + " (" + first.mSteps.front().mScreen.mTitle + ")";
    EXPECT_EQ(faults, (std::vector<std::string>{where + ": zone Off lies outside the panel",
                                                where + ": no component Removed_Strip"}));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
