// The tutorials the bundle ships (gui_xml/tutorials), read by the tutorial reader against the
// shipped editor built by the controller: every file reads without a message, every zone lies
// inside the panel's design size, and every component a step names or signals is one the
// shipped GUI builds.

#include "ControllerFixture.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "GUI/JucedUIBuilder.h"
#include "Tutorials/TutorialFiles.h"
#include "Tutorials/TutorialRecords.h"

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
    std::vector<std::string> names;
    std::stringstream stream(text);
    std::string name;
    while (std::getline(stream, name, ';'))
    {
        const auto first = name.find_first_not_of(' ');
        if (first != std::string::npos)
        {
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
    const auto known = [&builder](const std::string& name)
    {
        return builder.FindRegisteredComponent(name) != nullptr ||
               builder.FindRegisteredAction(name) != nullptr;
    };
    for (const TutoDescription& tutorial : tutorials)
    {
        for (const auto& step : tutorial.mSteps)
        {
            const std::string where = tutorial.mName + " (" + step.mScreen.mTitle + ")";
            for (const auto& zone : step.mScreen.mZones)
            {
                const auto& r = zone.mRectangle;
                if (r.getX() < 0 || r.getY() < 0 || r.getWidth() <= 0 || r.getHeight() <= 0 ||
                    r.getRight() > width || r.getBottom() > height)
                {
                    faults.push_back(where + ": zone " + zone.mName + " lies outside the panel");
                }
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

class ShippedTutorialsTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
        ASSERT_EQ(mController->GetUIBuilder(0).GetErrorText(), "");
    }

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
        EXPECT_EQ(tutorials.size(), entries.size()) << mCapture.Dump();
        EXPECT_TRUE(hasCategories);
        return tutorials;
    }

    int DesignWidth() { return Design("PANEL_W"); }

    int DesignHeight() { return Design("PANEL_H"); }

    int Design(const char* name)
    {
        return static_cast<int>(mController->GetUIBuilder(0).GetShared().EvaluateExpression(name));
    }
};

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
    EXPECT_EQ(categories, (std::set<std::string>{"Main Panel", "Presets"}));
    EXPECT_FALSE(news.empty());
}

TEST_F(ShippedTutorialsTest, ZonesLieOnThePanelAndEveryNamedComponentIsBuilt)
{
    ASSERT_EQ(DesignWidth(), 2400);
    ASSERT_EQ(DesignHeight(), 1350);
    std::string news;
    const std::vector<TutoDescription> tutorials = ReadShipped(news);
    const std::vector<std::string> faults =
        Faults(tutorials, mController->GetUIBuilder(0), DesignWidth(), DesignHeight());
    std::string text;
    for (const std::string& fault : faults)
    {
        text += fault + "\n";
    }
    EXPECT_TRUE(faults.empty()) << text;
}

TEST_F(ShippedTutorialsTest, AComponentAGuiChangeRemovedIsNamedWithItsTutorial)
{
    std::string news;
    std::vector<TutoDescription> tutorials = ReadShipped(news);
    ASSERT_FALSE(tutorials.empty());
    TutoDescription& first = tutorials.front();
    first.mSteps.front().mScreen.mFocusedComponents = "ToolbarPreset; Removed_Strip";
    first.mSteps.front().mScreen.mZones.push_back(
        JuceKestavoLib::TutorialFocusArea("Off", {DesignWidth() - 10, 0, 20, 20}));
    const std::vector<std::string> faults =
        Faults({first}, mController->GetUIBuilder(0), DesignWidth(), DesignHeight());
    const std::string where = first.mName + " (" + first.mSteps.front().mScreen.mTitle + ")";
    EXPECT_EQ(faults, (std::vector<std::string>{where + ": zone Off lies outside the panel",
                                                where + ": no component Removed_Strip"}));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
