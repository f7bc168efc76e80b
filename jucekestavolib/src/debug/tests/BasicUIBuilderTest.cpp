// The stand-alone builder of the developer windows: the process-wide managers it shares and
// releases, its parameters on the plain parameter set, and a widget built from GUI XML bound to
// a descriptor by name.

#include "debug/BasicUIBuilder.h"

#include "CException.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "Midi/BasicMidiAssignmentManager.h"
#include "PresetBrowser/presetui/BasicPresetManager.h"
#include "basics/BasicParameterController.h"
#include "basics/BasicParametersDescriptors.h"
#include "basics/BasicPresetParamWrapper.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Kestavo;
using JuceKestavoLib::BasicMidiAssignmentManager;
using JuceKestavoLib::BasicParameterController;
using JuceKestavoLib::BasicParameterDescriptor;
using JuceKestavoLib::BasicParametersDescriptors;
using JuceKestavoLib::BasicPresetManager;
using JuceKestavoLib::BasicPresetParamWrapper;
using JuceKestavoLib::Debug::BasicUIBuilder;
using JuceKestavoLib::DeclarativeUI::IViewControlled;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

namespace
{
/** A widget side that records the ids it is told about. */
class RecordingView : public IViewControlled
{
public:
    RecordingView()
        : IViewControlled(nullptr, std::vector<std::int32_t>{}, nullptr)
    {
    }

    void UpdateViewFromModel(std::int32_t id) override { mUpdates.push_back(id); }

    std::string GetWidgetValueText(std::int32_t) override { return {}; }

    std::vector<std::int32_t> mUpdates;
};

class BasicUIBuilderTest : public ::testing::Test
{
protected:
    // The descriptor table is process-wide, so it is released after each test; otherwise ids added
    // by one test would still be found by the next. Locals of the test body, builders included,
    // are already gone when this runs.
    ~BasicUIBuilderTest() override { BasicParametersDescriptors::ReleaseInstance(); }

    // Sets the name and the value only; the other fields of the descriptor keep their defaults.
    static void AddDescriptor(std::uint32_t id, const std::string& name, float value)
    {
        BasicParameterDescriptor descriptor;
        descriptor.mName = name;
        descriptor.mValue = value;
        BasicParametersDescriptors::GetInstance().AddDescriptor(id, std::move(descriptor));
    }

    SmartComponent mRootA{"RootA"};
    SmartComponent mRootB{"RootB"};
};
} // namespace

TEST_F(BasicUIBuilderTest, BuildersShareTheManagersAndTheLastOneReleasesThem)
{
    // The count is shared by the whole process. A builder left alive elsewhere would keep the
    // managers in place and spoil the release checks below, so the test stops here if there is
    // one.
    ASSERT_EQ(BasicUIBuilder::GetLivingCount(), 0);
    auto first = std::make_unique<BasicUIBuilder>(&mRootA);
    auto second = std::make_unique<BasicUIBuilder>(&mRootB);
    EXPECT_EQ(BasicUIBuilder::GetLivingCount(), 2);
    ASSERT_TRUE(BasicPresetManager::HasInstance());
    ASSERT_TRUE(BasicMidiAssignmentManager::HasInstance());
    EXPECT_EQ(first->GetPresetManager(), &BasicPresetManager::GetInstance());
    EXPECT_EQ(second->GetPresetManager(), first->GetPresetManager());
    EXPECT_EQ(second->GetMidiAssignmentManager(), first->GetMidiAssignmentManager());
    // Tests the concrete type of the wrapper: dynamic_cast gives null for a wrapper of another
    // class as well as for a null pointer.
    EXPECT_NE(dynamic_cast<BasicPresetParamWrapper*>(
                  BasicPresetManager::GetInstance().GetPresetParamWrapper()),
              nullptr);

    first.reset();
    EXPECT_TRUE(BasicPresetManager::HasInstance()) << "the second builder still uses it";
    EXPECT_TRUE(BasicMidiAssignmentManager::HasInstance());
    // Added after both builders were made, so the lookup of id 2 has to read the table at the
    // call, not a copy taken at construction. 0.25 is exact in binary, which lets the next line
    // compare floats with plain equality.
    AddDescriptor(2, "Gain", 0.25f);
    EXPECT_EQ(second->CreateParameterController(2u)->GetValue(), 0.25f);
    EXPECT_EQ(second->GetPresetManager(), &BasicPresetManager::GetInstance());

    second.reset();
    EXPECT_EQ(BasicUIBuilder::GetLivingCount(), 0);
    EXPECT_FALSE(BasicPresetManager::HasInstance());
    EXPECT_FALSE(BasicMidiAssignmentManager::HasInstance());

    // Releasing must not be final: a builder made after the count fell to 0 has to bring both
    // managers back, with a parameter wrapper in place.
    BasicUIBuilder third(&mRootA);
    EXPECT_TRUE(BasicPresetManager::HasInstance()) << "a new one";
    EXPECT_TRUE(BasicMidiAssignmentManager::HasInstance());
    EXPECT_NE(BasicPresetManager::GetInstance().GetPresetParamWrapper(), nullptr);
}

TEST_F(BasicUIBuilderTest, NamesAreLookedUpInTheDescriptorsAndAnUnknownOneThrows)
{
    // Ids 4 and 9 share one name on purpose, so the lookup has to choose between them; 7 lies
    // between the two under a name of its own.
    AddDescriptor(4, "Cutoff", 0.5f);
    AddDescriptor(9, "Cutoff", 0.5f);
    AddDescriptor(7, "Drive", 0.5f);
    BasicUIBuilder builder(&mRootA);
    bool internal = false;
    EXPECT_EQ(builder.GetParamIdFromName("Knob", "Cutoff", internal), 4) << "the lowest id";
    EXPECT_EQ(builder.GetParamIdFromName("Knob", "Drive", internal), 7);

    // Made before the failing lookup, since the error has to appear in the log as well as in the
    // exception.
    TestSupport::LogCapture capture;
    try
    {
        builder.GetParamIdFromName("Knob", "Nope", internal);
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        // rfind with position 0 can match only at the start, so this is a prefix test; whatever
        // follows the name in the message is left open.
        EXPECT_EQ(std::string(error.what()).rfind("Param not found: Nope", 0), 0u) << error.what();
    }
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "Param not found: Nope"));
}

TEST_F(BasicUIBuilderTest, AReboundControllerHearsItsNewIdAlone)
{
    AddDescriptor(3, "Three", 0.1f);
    AddDescriptor(5, "Five", 0.2f);
    BasicUIBuilder builder(&mRootA);
    // Declared before the controller, which is given its address, so that the view is destroyed
    // after it.
    RecordingView view;
    std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController> controller =
        builder.CreateParameterController(3, nullptr, &view);
    BasicParametersDescriptors& table = BasicParametersDescriptors::GetInstance();
    // The expected list holds 3 exactly once, which also shows that creating the controller
    // reported nothing to the view beforehand.
    table.SetValue(3, 0.3f, true);
    EXPECT_EQ(view.mUpdates, std::vector<std::int32_t>{3});

    builder.RebindParameterController(*controller, 5, &view);
    EXPECT_EQ(controller->GetParamId(), 5);
    // Discards anything the rebinding itself reported. Id 3 is then set before id 5, so a
    // registration left on the old id would show up as {3, 5}.
    view.mUpdates.clear();
    table.SetValue(3, 0.4f, true);
    table.SetValue(5, 0.6f, true);
    EXPECT_EQ(view.mUpdates, std::vector<std::int32_t>{5});
    EXPECT_FLOAT_EQ(controller->GetValue(), 0.6f);
}

TEST_F(BasicUIBuilderTest, TheDumpWritesOneLinePerIdInItsColumns)
{
    AddDescriptor(0, "Volume", 0.75f);
    AddDescriptor(1, "A name longer than twenty", 0.125f);
    BasicUIBuilder builder(&mRootA);
    TestSupport::LogCapture capture;
    builder.DumpParameterInfo(0);
    std::vector<std::string> lines;
    for (const TestSupport::LogLine& line : capture.Lines())
    {
        // Keeps only the dump's own category and level, so that other captured lines cannot upset
        // the count of two.
        if (line.mCategory == "gui" && line.mLevel == LogLevel::Notice)
        {
            lines.push_back(line.mText);
        }
    }
    ASSERT_EQ(lines.size(), 2u) << capture.Dump();
    // The name is padded to 20 characters and a longer one is written whole, pushing the later
    // columns to the right. The value is padded to six: 0.75 gets two spaces and 0.125 one.
    EXPECT_EQ(lines[0], "Param: Volume               - Id:0      - Val: 0.75  ");
    EXPECT_EQ(lines[1], "Param: A name longer than twenty - Id:1      - Val: 0.125 ");
}
