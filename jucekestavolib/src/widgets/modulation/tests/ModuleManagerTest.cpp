// The module row built from GUI XML: which module each position shows and where, the one write it
// makes (a module in one position at a time), what "ModuleChanged" reports, items beyond the
// modules and a row of one position.

#include "widgets/modulation/ModuleManager.h"

#include "DeclarativeUI/core/SShared.h"
#include "EffectChainFixture.h"
#include "SignalRecorder.h"

#include <gmock/gmock.h>

namespace Kestavo::ModulationTest
{
namespace
{
using ::testing::HasSubstr;
using Strings = std::vector<std::string>;

constexpr int32_t kPosition = 70; // position j at kPosition + j: "M0", "M1", "M2", "Empty"

class ModuleManagerTest : public EffectChainFixture
{
protected:
    ModuleManagerTest()
    {
        for (int j = 0; j < 3; ++j)
        {
            mModel.AddParameter(kPosition + j, "Pos" + std::to_string(j)).mItems = {"M0", "M1",
                                                                                    "M2", "Empty"};
        }
    }

    /** A row "R" of 300 x 100 over the positions, with `modules` modules "Module i" of 80 x 60
        at (5, 20). */
    static std::string Row(int positions, int modules, const std::string& attributes)
    {
        std::string text =
            R"(<modulemanager title="R" x="0" y="0" w="300" h="100" )" + attributes + ">";
        for (int j = 0; j < positions; ++j)
        {
            text += R"(<multiple_params param="Pos)" + std::to_string(j) + R"("/>)";
        }
        for (int i = 0; i < modules; ++i)
        {
            text += R"(<smartcomponent title="Module )" + std::to_string(i) +
                    R"(" x="5" y="20" w="80" h="60" bg-color="#FF)" +
                    Strings{"C04040", "40C040", "4060E0"}[static_cast<size_t>(i % 3)] + R"("/>)";
        }
        return text + "</modulemanager>";
    }

    ModuleManager& Manager() { return WidgetAs<ModuleManager>("R"); }

    void Record()
    {
        TestSupport::SignalOf<void(int, int)>(Manager(), ModuleManager::kModuleChanged)
            ->connect([this](int module, int shown)
                      { mChanges.push_back(std::to_string(module) + (shown ? "+" : "-")); });
    }

    Strings Take() { return std::exchange(mChanges, {}); }

    SmartComponent& Module(int i) { return Widget("Module " + std::to_string(i)); }

    Strings mChanges;
};

TEST_F(ModuleManagerTest, AModuleStandsInOnePositionAtATime)
{
    for (int j = 0; j < 3; ++j)
    {
        Store(kPosition + j, j);
    }
    Build(Row(3, 3, R"(empty-index="3")"));
    EXPECT_EQ(Manager().GetEmptyIndex(), 3);
    // Positions W / 3 apart from x = 0, each module keeping its y and size.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Module(i).getBounds(), juce::Rectangle<int>(100 * i, 20, 80, 60));
        EXPECT_TRUE(Module(i).isVisible());
        EXPECT_TRUE(Module(i).isAlwaysOnTop());
    }
    Record();

    mModel.mCalls.clear();
    WriteItem(kPosition, 2);
    const auto& calls = mModel.mCalls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetValue 72 1.500000"), calls.end())
        << "3 / 2 without notification";
    EXPECT_EQ(ItemOf(kPosition + 2), 3) << "reads back as the empty item";
    EXPECT_EQ(Take(), (Strings{"0-", "2+", "1+"}));
    EXPECT_FALSE(Module(0).isVisible());
    EXPECT_EQ(Module(2).getBounds(), juce::Rectangle<int>(0, 20, 80, 60));
    EXPECT_EQ(Module(1).getBounds(), juce::Rectangle<int>(100, 20, 80, 60));
    Picture("modulemanager");

    // The positions are recorded: a resize keeps them as shares of the width.
    Manager().setSize(600, 100);
    EXPECT_EQ(Module(1).getX(), 200);

    // The module it already shows: nothing changes, every shown module is reported again.
    mModel.mCalls.clear();
    WriteItem(kPosition + 1, 1);
    EXPECT_EQ(Take(), (Strings{"2+", "1+"}));
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.rfind("SetValue", 0) == 0; }),
              1)
        << "only the host's own write";

    // After the whole GUI: every module, shown or not.
    SShared shared;
    Manager().InitAfterAllGUILoaded(shared);
    EXPECT_EQ(Take(), (Strings{"0-", "1+", "2+"}));
}

TEST_F(ModuleManagerTest, ItemsBeyondTheModulesAreRefusedOrSkipped)
{
    Store(kPosition, 0);
    Store(kPosition + 1, 3);
    Store(kPosition + 2, 1);
    TestSupport::LogCapture capture;
    // Empty index 0: item 3 is no module (two modules, 0 and 1).
    Build(Row(3, 2, ""));
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error,
                                 "[UpdateViewFromModel] Module Manager - Incorrect index value"))
        << capture.Dump();
    EXPECT_TRUE(Module(1).isVisible());
    EXPECT_EQ(Module(1).getX(), 200);
    Record();
    capture.Clear();
    WriteItem(kPosition + 2, 3);
    EXPECT_TRUE(capture.Contains("Module Manager - Incorrect index value"));
    EXPECT_TRUE(Take().empty()) << "nothing else happens";
    EXPECT_TRUE(Module(1).isVisible());

    // Position 1 still holds item 3: it is passed over when the others are placed.
    WriteItem(kPosition, 1);
    EXPECT_EQ(Take(), (Strings{"1+"}));
    EXPECT_EQ(Module(1).getX(), 0);
}

TEST_F(ModuleManagerTest, OneModuleIsNeverWrittenAndOnePositionIsRefused)
{
    Store(kPosition, 3);
    Store(kPosition + 1, 0);
    Build(Row(2, 1, R"(empty-index="3")"));
    mModel.mCalls.clear();
    WriteItem(kPosition, 0);
    for (const std::string& call : mModel.mCalls)
    {
        EXPECT_EQ(call.rfind("SetValue 71", 0), std::string::npos) << call;
    }
    EXPECT_THAT(BuildError(Row(1, 3, "")),
                HasSubstr("Module Manager - This component must contain at least two modules"));
}
} // namespace
} // namespace Kestavo::ModulationTest
